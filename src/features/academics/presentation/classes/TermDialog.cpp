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
    const ReadState<QList<AcademicYearModel>>& yearsRead = *page->reads().academicYears();
    const QList<AcademicYearModel>& years = yearsRead.valueOrEmpty();
    if (years.isEmpty()) {
        m_noYear = dialogchrome::textLabel(
            yearsRead.isKnown()
                ? QStringLiteral(
                      "No academic session exists yet. Create an academic year before adding its terms.")
                : readwords::notKnown(yearsRead, QStringLiteral("The academic sessions")),
            form, 0, 600);
        m_noYear->setObjectName(QStringLiteral("noYearNote"));
        m_noYear->setProperty("role", QStringLiteral("error"));
        m_noYear->setWordWrap(true);
        column->addWidget(m_noYear);
    } else {
        m_year = new ChoiceBox(form);
        m_year->setObjectName(QStringLiteral("yearBox"));
        for (const AcademicYearModel& year : years)
            m_year->addItem(year.name, year.id);
        // A new term is most often one of the session under way, wherever the server lists it.
        m_year->setCurrentIndex(m_year->findData(AcademicYearModel::currentOf(years)->id));
        column->addWidget(formfields::labelled(QStringLiteral("Academic Session *"), m_year, form));
    }
    m_name = formfields::lineEdit(QStringLiteral("nameField"), {}, QStringLiteral("e.g. First Term"), form);
    m_code = formfields::lineEdit(QStringLiteral("codeField"), {}, QStringLiteral("e.g. T1"), form);
    m_sequence =
        formfields::lineEdit(QStringLiteral("sequenceField"),
                             QString::number(page->reads().terms()->valueOrEmpty().size() + 1), {}, form);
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
    confirmButton()->setEnabled(m_year != nullptr);
    setValidator([this] { return isComplete(); });
    setSubmit([this] { return submit(); });
}

bool TermDialog::isComplete() const {
    return m_year && !m_name->text().trimmed().isEmpty() && !m_code->text().trimmed().isEmpty();
}

QCoro::Task<bool> TermDialog::submit() {
    if (!m_page || !m_page->repository() || !m_year)
        co_return false;
    QPointer<ClassesPage> page = m_page;
    const QString year = m_year->currentData().toString();
    const QString name = m_name->text().trimmed();
    const QString code = m_code->text().trimmed();
    const int sequence = formfields::wholeNumberOrOne(m_sequence->text());
    const QString start = m_start->text().trimmed();
    const QString end = m_end->text().trimmed();
    const bool current = m_current->isChecked();
    const QString key = intentKey().keyFor({year, name, code, QString::number(sequence), start, end,
                                            current ? QStringLiteral("current") : QString()});
    auto creating = page->repository()->createTerm(year, name, code, sequence, start, end, current, key);
    auto finishing = academicwrites::finishCreate<AcademicTermModel>(
        QPointer<FormDialog>(this), page, std::move(creating), kCreateTermFailed,
        QStringLiteral("Academic term created."));
    co_return co_await finishing;
}
