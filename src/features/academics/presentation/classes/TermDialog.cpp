/*
 * Collects a new academic term and proposes its sequence number from the terms already loaded. Two
 * reads of the page drive the form: a change of the years refills the session picker through
 * fillYears(), and a change of the terms, or of the chosen session, recalculates the number
 * through proposeSequence(). m_proposedSequence ties these calls together by recording the last
 * text written by the program, which is how a number typed by the user is recognised and kept.
 * submit() reads the fields once and leaves the outcome to finishCreate.
 */
#include "features/academics/presentation/classes/TermDialog.h"

#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/presentation/ClassesPage.h"
#include "features/academics/presentation/classes/CreateOutcome.h"
#include "features/academics/presentation/classes/FormFields.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/ReadWords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
const QString kCreateTermFailed = QStringLiteral("Failed to create academic term");
}

TermDialog::TermDialog(ClassesPage* page)
    : FormDialog(page, QStringLiteral("New Academic Term / Semester"), new QWidget,
                 QStringLiteral("Save Term"))
    , m_page(page) {
    setObjectName(QStringLiteral("TermDialog"));
    QWidget* form = content();
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_noYear = dialogchrome::textLabel(
        QStringLiteral("No academic session exists yet. Create an academic year before adding its terms."),
        form, 0, 600);
    m_noYear->setObjectName(QStringLiteral("noYearNote"));
    m_noYear->setProperty("role", QStringLiteral("error"));
    m_noYear->setWordWrap(true);
    column->addWidget(m_noYear);
    auto* yearBox = new ChoiceBox(form);
    m_year = yearBox;
    m_year->setObjectName(QStringLiteral("yearBox"));
    // Lets the picker tell the state of the years' read while it has no session to offer.
    yearBox->followRead(page->reads().academicYears(), QStringLiteral("academic sessions"));
    column->addWidget(formfields::labelled(QStringLiteral("Academic Session *"), m_year, form));
    m_name = formfields::lineEdit(QStringLiteral("nameField"), {}, QStringLiteral("e.g. First Term"), form);
    m_code = formfields::lineEdit(QStringLiteral("codeField"), {}, QStringLiteral("e.g. T1"), form);
    // Starts empty, as m_proposedSequence does, so the first proposeSequence() finds the two equal
    // and may write.
    m_sequence = formfields::lineEdit(QStringLiteral("sequenceField"), {}, {}, form);
    // This is a hint for on-screen keyboards and does not stop other characters, so submit() still
    // has to cope with text that is no number.
    m_sequence->setInputMethodHints(Qt::ImhDigitsOnly);
    m_start = formfields::lineEdit(QStringLiteral("startField"), {}, QStringLiteral("YYYY-MM-DD"), form);
    m_end = formfields::lineEdit(QStringLiteral("endField"), {}, QStringLiteral("YYYY-MM-DD"), form);
    m_current = new QCheckBox(QStringLiteral("Current Active Term"), form);
    m_current->setObjectName(QStringLiteral("currentSwitch"));
    column->addWidget(formfields::labelled(QStringLiteral("Term Name *"), m_name, form));
    column->addWidget(formfields::labelled(QStringLiteral("Term Code *"), m_code, form));
    column->addWidget(formfields::labelled(QStringLiteral("Sequence Number *"), m_sequence, form));
    column->addLayout(
        formfields::pair(formfields::labelled(QStringLiteral("Start Date (YYYY-MM-DD)"), m_start, form),
                         formfields::labelled(QStringLiteral("End Date (YYYY-MM-DD)"), m_end, form)));
    column->addWidget(m_current);
    // Runs after every widget exists, since it touches the note, the picker and the sequence
    // field, and once by hand because the signals connected below report later changes only.
    fillYears();
    connect(page->reads().academicYears(), &ReadStatus::changed, this, &TermDialog::fillYears);
    connect(page->reads().terms(), &ReadStatus::changed, this, &TermDialog::proposeSequence);
    connect(m_year, &QComboBox::currentIndexChanged, this, &TermDialog::proposeSequence);
    setValidator([this] { return isComplete(); });
    setSubmit([this] { return submit(); });
}

// The picker's index is -1 while no session is chosen. The dates are not tested here, so a term
// can be saved without them.
bool TermDialog::isComplete() const {
    return m_year->currentIndex() >= 0 && !m_name->text().trimmed().isEmpty() &&
           !m_code->text().trimmed().isEmpty() && !m_sequence->text().trimmed().isEmpty();
}

void TermDialog::fillYears() {
    // While a submit is running, the picker stays as the user left it.
    if (!m_page || isSubmitting())
        return;
    const ReadState<QList<AcademicYearModel>>& read = *m_page->reads().academicYears();
    const QList<AcademicYearModel>& years = read.valueOrEmpty();
    // The choice is remembered by id and not by position, because the refreshed list may have
    // another order or length.
    const QString chosen = m_year->currentData().toString();
    {
        // clear() and the first addItem() both move the current index; blocked, they do not set
        // off proposeSequence() on a half-filled picker.
        const QSignalBlocker blocker(m_year);
        m_year->clear();
        for (const AcademicYearModel& year : years)
            m_year->addItem(year.name, year.id);
        // A new term is most often one of the session under way, wherever the server lists it.
        const int kept = m_year->findData(chosen);
        // The earlier choice wins if its session is still listed. The current session is looked up
        // only for a list that is not empty, since the result of currentOf() is dereferenced
        // directly.
        if (kept >= 0)
            m_year->setCurrentIndex(kept);
        else if (!years.isEmpty())
            m_year->setCurrentIndex(m_year->findData(AcademicYearModel::currentOf(years)->id));
    }
    // A read that lists no session says so; one on its way or failed is told by the picker.
    m_noYear->setVisible(years.isEmpty() && read.isCurrent());
    // Goes by the list alone, whereas the note above also needs the read to be current.
    confirmButton()->setEnabled(!years.isEmpty());
    // Called directly because the blocker kept the picker's own signal from doing it.
    proposeSequence();
}

void TermDialog::proposeSequence() {
    if (!m_page || isSubmitting())
        return;
    // A text other than the last proposal is the user's and is kept: with "3" proposed, both a
    // typed "5" and a cleared field stay. Typing "3" again counts as untouched.
    if (m_sequence->text() != m_proposedSequence)
        return;
    const ReadState<QList<AcademicTermModel>>& read = *m_page->reads().terms();
    const QString year = m_year->currentData().toString();
    QString proposed;
    // Only a good read of the terms tells which comes next; otherwise the user types it.
    if (read.isKnown() && !year.isEmpty()) {
        // Takes the highest sequence of the chosen session plus one and does not fill gaps: 1, 2
        // and 4 give 5, and a session without terms gives 1.
        int highest = 0;
        for (const AcademicTermModel& term : read.valueOrEmpty()) {
            if (term.academicYear == year)
                highest = qMax(highest, term.sequence);
        }
        proposed = QString::number(highest + 1);
    }
    // With a session chosen, the proposal is empty only when the terms are not known, and the
    // placeholder then says so. Otherwise it is cleared, which also removes an earlier message.
    m_sequence->setPlaceholderText(proposed.isEmpty() && !year.isEmpty()
                                       ? readwords::notKnown(read, QStringLiteral("The terms"))
                                       : QString());
    // Recorded even when empty, so that a proposal withdrawn for lack of a good read can be
    // replaced by the next call.
    m_proposedSequence = proposed;
    m_sequence->setText(proposed);
}

QCoro::Task<bool> TermDialog::submit() {
    if (!m_page || !m_page->repository())
        co_return false;
    QPointer<ClassesPage> page = m_page;
    const QString year = m_year->currentData().toString();
    const QString name = m_name->text().trimmed();
    const QString code = m_code->text().trimmed();
    // Text that is not a whole number becomes 1, so "abc" is sent as 1.
    const int sequence = formfields::wholeNumberOrOne(m_sequence->text());
    const QString start = m_start->text().trimmed();
    const QString end = m_end->text().trimmed();
    const bool current = m_current->isChecked();
    // The key uses the converted sequence and not the typed text, so "abc" and "1" yield the same
    // list. The switch adds a word or an empty entry, keeping the number of entries fixed.
    const QString key = intentKey().keyFor({year, name, code, QString::number(sequence), start, end,
                                            current ? QStringLiteral("current") : QString()});
    auto creating = page->repository()->createTerm(year, name, code, sequence, start, end, current, key);
    auto finishing = academicwrites::finishCreate<AcademicTermModel>(
        QPointer<FormDialog>(this), page, std::move(creating), kCreateTermFailed,
        QStringLiteral("Academic term created."));
    co_return co_await finishing;
}
