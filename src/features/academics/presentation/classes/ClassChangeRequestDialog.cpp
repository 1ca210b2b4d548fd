/*
 * Collects a message and three proposals for one class and sends them as a change request. The
 * constructor presets the proposals from the class and keeps only its id, so the dialog does not
 * depend on the class object afterwards. In submit() the two helpers turn each proposal's text
 * into an optional: a value when it is usable, nothing when the field is to be left out.
 */
#include "features/academics/presentation/classes/ClassChangeRequestDialog.h"

#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/presentation/ClassesPage.h"
#include "features/academics/presentation/classes/CreateOutcome.h"
#include "features/academics/presentation/classes/FormFields.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/TextBoxLines.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
// Trims before the test, so "  G11 " gives "G11", while a field of spaces counts as cleared and
// gives nothing.
std::optional<QString> unlessEmpty(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// "12" and " 12 " give 12; an empty text, "1.5" and a number too large for int give nothing, since
// toInt reports them through ok. Zero and negative numbers pass.
std::optional<int> wholeNumber(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}
} // namespace

ClassChangeRequestDialog::ClassChangeRequestDialog(ClassesPage* page, const AcademicClassModel& academicClass)
    : FormDialog(page, QStringLiteral("Request Changes: ") + academicClass.name, new QWidget,
                 QStringLiteral("Submit Request"))
    , m_page(page)
    , m_classId(academicClass.id) {
    setObjectName(QStringLiteral("ClassChangeRequestDialog"));
    QWidget* form = content();
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* explanation = dialogchrome::textLabel(
        QStringLiteral("As a Branch Admin, approved classes cannot be directly altered. Please state the "
                       "requested modification and proposal for School Admin approval."),
        form, 0, 400, true);
    explanation->setWordWrap(true);
    column->addWidget(explanation);
    m_message = new QPlainTextEdit(form);
    m_message->setObjectName(QStringLiteral("messageField"));
    m_message->setPlaceholderText(QStringLiteral("e.g. Need to adjust class name and sequence"));
    // Tab would otherwise be typed into the message instead of moving on to the next field.
    m_message->setTabChangesFocus(true);
    textbox::holdLines(m_message, 2);
    m_name = formfields::lineEdit(QStringLiteral("proposedNameField"), academicClass.name, {}, form);
    m_code = formfields::lineEdit(QStringLiteral("proposedCodeField"), academicClass.code, {}, form);
    m_sequence = formfields::lineEdit(QStringLiteral("proposedSequenceField"),
                                      QString::number(academicClass.sequence), {}, form);
    // Only a hint to on-screen keyboards: other text can still be typed or pasted, and
    // wholeNumber() sorts it out on sending.
    m_sequence->setInputMethodHints(Qt::ImhDigitsOnly);
    column->addWidget(
        formfields::labelled(QStringLiteral("Change Explanation / Message *"), m_message, form));
    column->addWidget(formfields::labelled(QStringLiteral("Proposed Name"), m_name, form));
    column->addLayout(
        formfields::pair(formfields::labelled(QStringLiteral("Proposed Code"), m_code, form),
                         formfields::labelled(QStringLiteral("Proposed Sequence"), m_sequence, form)));
    // Tests the trimmed message, the same text submit() sends, so spaces or blank lines alone do
    // not count.
    setValidator([this] { return !m_message->toPlainText().trimmed().isEmpty(); });
    setSubmit([this] { return submit(); });
}

QCoro::Task<bool> ClassChangeRequestDialog::submit() {
    if (!m_page || !m_page->repository())
        co_return false;
    QPointer<ClassesPage> page = m_page;
    // The fields are read before the await, so the request holds what they said when it was
    // submitted.
    auto sending = page->repository()->requestClassChange(
        m_classId, m_message->toPlainText().trimmed(), unlessEmpty(m_name->text()),
        unlessEmpty(m_code->text()), wholeNumber(m_sequence->text()));
    auto finishing = academicwrites::finishCreate<ClassChangeRequestModel>(
        QPointer<FormDialog>(this), page, std::move(sending),
        QStringLiteral("Failed to submit change request"),
        QStringLiteral("Change request submitted to School Admin."));
    co_return co_await finishing;
}
