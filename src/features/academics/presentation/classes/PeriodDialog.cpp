/*
 * Collects one bell schedule period and sends it as a create request. Submitting trims and parses
 * the entries, derives a key from those same values, and passes the running request to the shared
 * create helper. The helper reports the outcome, reloads the page when needed, and its answer
 * becomes the result of the submit.
 */
#include "features/academics/presentation/classes/PeriodDialog.h"

#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/presentation/ClassesPage.h"
#include "features/academics/presentation/classes/CreateOutcome.h"
#include "features/academics/presentation/classes/FormFields.h"
#include "ui/widgets/DialogChrome.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
const QString kAddPeriodFailed = QStringLiteral("Failed to add period");
}

PeriodDialog::PeriodDialog(ClassesPage* page)
    : FormDialog(page, QStringLiteral("New Bell Schedule Period"), new QWidget, QStringLiteral("Save Period"))
    , m_page(page) {
    setObjectName(QStringLiteral("PeriodDialog"));
    QWidget* form = content();
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_name = formfields::lineEdit(QStringLiteral("nameField"), {},
                                  QStringLiteral("e.g. Period 1 or Morning Recess"), form);
    m_start = formfields::lineEdit(QStringLiteral("startField"), QStringLiteral("08:00"), {}, form);
    m_end = formfields::lineEdit(QStringLiteral("endField"), QStringLiteral("08:45"), {}, form);
    // Suggests the next position from the number of periods known: six periods give 7, and an
    // empty or not yet loaded list gives 1. The user can overwrite it.
    m_sequence =
        formfields::lineEdit(QStringLiteral("sequenceField"),
                             QString::number(page->reads().periods()->valueOrEmpty().size() + 1), {}, form);
    // This is only a hint to on-screen keyboards and blocks no typed letters, so submit still has
    // to cope with text that is not a number.
    m_sequence->setInputMethodHints(Qt::ImhDigitsOnly);
    m_break = new QCheckBox(QStringLiteral("Break / Assembly Interval"), form);
    m_break->setObjectName(QStringLiteral("breakSwitch"));
    column->addWidget(formfields::labelled(QStringLiteral("Period Name *"), m_name, form));
    column->addLayout(
        formfields::pair(formfields::labelled(QStringLiteral("Start Time (HH:MM) *"), m_start, form),
                         formfields::labelled(QStringLiteral("End Time (HH:MM) *"), m_end, form)));
    column->addWidget(formfields::labelled(QStringLiteral("Sequence Number *"), m_sequence, form));
    column->addWidget(m_break);
    auto* hint = dialogchrome::textLabel(
        QStringLiteral("Check if this period is non-instructional (e.g. lunch or assembly)"), form, -1, 400,
        true);
    hint->setWordWrap(true);
    column->addWidget(hint);
    // Trimming here matches submit, so a name made only of spaces is refused and not sent as an
    // empty one.
    setValidator([this] { return !m_name->text().trimmed().isEmpty(); });
    setSubmit([this] { return submit(); });
}

QCoro::Task<bool> PeriodDialog::submit() {
    if (!m_page || !m_page->repository())
        co_return false;
    // The entries are copied before the first wait, so the key and the request describe the same
    // values even if the fields change or the dialog goes away.
    QPointer<ClassesPage> page = m_page;
    const QString name = m_name->text().trimmed();
    const QString start = m_start->text().trimmed();
    const QString end = m_end->text().trimmed();
    const int sequence = formfields::wholeNumberOrOne(m_sequence->text());
    const bool isBreak = m_break->isChecked();
    // The key is built from the cleaned values, not the raw text: "3" and " 03 " both count as
    // sequence 3. A field added to the request belongs in this list too, or two different periods
    // would count as the same entries.
    const QString key = intentKey().keyFor(
        {name, start, end, QString::number(sequence), isBreak ? QStringLiteral("break") : QString()});
    auto creating = page->repository()->createPeriod(name, start, end, sequence, isBreak, key);
    auto finishing = academicwrites::finishCreate<PeriodModel>(
        QPointer<FormDialog>(this), page, std::move(creating), kAddPeriodFailed,
        QStringLiteral("Period added to bell schedule."));
    co_return co_await finishing;
}
