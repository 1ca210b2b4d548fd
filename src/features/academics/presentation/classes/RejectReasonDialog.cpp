/*
 * Builds a form with one multi-line note field and sends the rejection when the dialog is
 * submitted. The constructor fills the form's content widget and registers submit(), which lets
 * sendRejection() pick the repository call by kind and hands the task to the shared write helper
 * with the failure and success texts. The page is held through a guarded pointer, so a dialog
 * whose page is gone sends nothing.
 */
#include "features/academics/presentation/classes/RejectReasonDialog.h"

#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/presentation/ClassesPage.h"
#include "features/academics/presentation/classes/ApprovalKinds.h"
#include "features/academics/presentation/classes/FormFields.h"
#include "features/academics/presentation/classes/WriteOutcome.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/TextBoxLines.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The strings are taken by value because a coroutine keeps its parameters in its own frame: a
// temporary such as the note's text would be gone while the request is still waiting.
QCoro::Task<bool> sendRejection(AcademicsRepository* repository, QString kind, QString id, QString reason) {
    if (kind == approvalkinds::kChangeRequest) {
        auto rejecting = repository->rejectChangeRequest(id, reason);
        co_return co_await rejecting;
    }
    auto rejecting = repository->rejectResource(kind, id, reason);
    co_return co_await rejecting;
}
} // namespace

// The title reads `kind` before m_kind takes it over, since the base class is initialised ahead of
// the members.
RejectReasonDialog::RejectReasonDialog(ClassesPage* page, QString kind, QString id)
    : FormDialog(page, QStringLiteral("Reject ") + kind, new QWidget, QStringLiteral("Reject Request"))
    , m_page(page)
    , m_kind(std::move(kind))
    , m_id(std::move(id)) {
    setObjectName(QStringLiteral("RejectReasonDialog"));
    confirmButton()->setProperty("variant", QStringLiteral("danger"));
    QWidget* form = content();
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* prompt = dialogchrome::textLabel(
        QStringLiteral("Please provide an optional or mandatory rejection note for the requester:"), form, 0,
        400, true);
    prompt->setWordWrap(true);
    column->addWidget(prompt);
    m_reason = new QPlainTextEdit(form);
    m_reason->setObjectName(QStringLiteral("reasonField"));
    m_reason->setPlaceholderText(QStringLiteral("e.g. Incompatible curriculum sequence"));
    // Tab moves on to the next control instead of being typed into the note.
    m_reason->setTabChangesFocus(true);
    textbox::holdLines(m_reason, 2);
    column->addWidget(formfields::labelled(QStringLiteral("Rejection Reason"), m_reason, form));
    setSubmit([this] { return submit(); });
}

QCoro::Task<bool> RejectReasonDialog::submit() {
    if (!m_page || !m_page->repository())
        co_return false;
    QPointer<ClassesPage> page = m_page;
    auto rejecting = sendRejection(page->repository(), m_kind, m_id, m_reason->toPlainText());
    auto finishing = academicwrites::finishWrite(QPointer<QWidget>(this), page, std::move(rejecting),
                                                 QStringLiteral("Failed to reject ") + m_kind,
                                                 m_kind + QStringLiteral(" rejected."));
    co_return co_await finishing;
}
