/*
 * Runs the sheets and server writes for students and reports the results over the page. The writes
 * are coroutines that suspend while a dialog or the network is waited for, so the sheet or this
 * object may be gone when they resume; guarded pointers are checked before either is touched. A
 * write that ends emits writeFinished, and studentsChanged follows when the server's list may
 * differ. While a deletion is being sent, the student's id sits in m_deleting.
 */
#include "features/students/presentation/StudentRecordActions.h"

#include "core/network/FailureMessage.h"
#include "core/network/WriteOutcome.h"
#include "features/students/presentation/StudentDialogs.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/OverlayDialog.h"
#include "ui/widgets/SnackBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using Json = nlohmann::ordered_json;

// The page is both the parent and the widget that dialogs and messages are shown over, so this
// object goes when the page does.
StudentRecordActions::StudentRecordActions(StudentRemoteRepository* students, QWidget* page)
    : QObject(page)
    , m_page(page)
    , m_writes(students)
    , m_credentials(students) {}

void StudentRecordActions::snack(const QString& text, bool success) const {
    SnackBar::show(m_page, text, success ? SnackBar::Kind::Success : SnackBar::Kind::Error);
}

void StudentRecordActions::showEnrollDialog(const ReadState<QList<StudentClassChoice>>* classes) {
    auto* dialog = new EnrollStudentDialog(classes, m_page);
    // The missing id is what makes runWrite create a student instead of updating one.
    connect(dialog, &StudentFormDialog::submitted, this,
            [this, dialog](const Json& body) { runWrite(dialog, std::nullopt, body); });
    dialog->open();
}

void StudentRecordActions::showEditDialog(const StudentRemoteModel& student) {
    auto* dialog = new EditStudentDialog(student, m_page);
    // The id is copied into the handler because `student` is a reference into the caller's data,
    // which may be replaced while the sheet is open.
    connect(dialog, &StudentFormDialog::submitted, this,
            [this, dialog, id = student.id](const Json& body) { runWrite(dialog, id, body); });
    dialog->open();
}

void StudentRecordActions::showDetails(const StudentRemoteModel& student) {
    auto* dialog = new StudentDetailsDialog(student, m_page);
    dialog->open();
}

// The parameters are taken by value, since the body arrives as a signal's reference that need not
// last beyond the first suspension. A failure is settled with the sheet first, which needs nothing
// of this object, and only then is `self` checked for the signals. On success the sheet closes
// before the message is shown and the list is read again.
QCoro::Task<> StudentRecordActions::runWrite(QPointer<StudentFormDialog> dialog,
                                             std::optional<QString> studentId, Json body) {
    QPointer<StudentRecordActions> self(this);
    dialog->setBusy(true);
    // Taken before the body is moved into save, after which it must not be read.
    const QString key = dialog->idempotencyKeyFor(body);
    std::exception_ptr failure;
    try {
        auto saving = m_writes.save(studentId, std::move(body), key);
        co_await std::move(saving);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        const WriteFailure outcome = writeFailureOf(failure);
        // The sheet may have been closed during the write; the failure is then not shown, but the
        // signals below still go out.
        if (dialog && !dialog->isFinished()) {
            // The sheet learns how the write ended before it is unlocked, so the key is settled by
            // the time it can be submitted again.
            dialog->settleKey(outcome.result);
            dialog->setBusy(false);
            const QString prefix =
                studentId ? QStringLiteral("Update failed: ") : QStringLiteral("Enrollment failed: ");
            SnackBar::show(dialog, prefix + outcome.failure.message, SnackBar::Kind::Error);
        }
        if (!self)
            co_return;
        emit writeFinished();
        // It may have been carried out: the list shows what the server holds.
        if (outcome.result == WriteResult::inDoubt)
            emit studentsChanged();
        co_return;
    }
    if (dialog && !dialog->isFinished())
        dialog->accept();
    if (!self)
        co_return;
    snack(studentId ? QStringLiteral("Student profile updated on server.")
                    : QStringLiteral("Student successfully enrolled on server."),
          true);
    emit writeFinished();
    emit studentsChanged();
}

// Takes the student by value, since the row it came from may be gone before the dialog is
// answered. There are two waits, one for the answer and one for the server, and `self` is checked
// after both. The id is in m_deleting only during the second.
QCoro::Task<> StudentRecordActions::confirmDelete(StudentRemoteModel student) {
    if (m_deleting.contains(student.id))
        co_return;
    QPointer<StudentRecordActions> self(this);
    auto* confirm = new OverlayDialog(m_page, 460);
    confirm->setObjectName(QStringLiteral("deleteStudentDialog"));
    confirm->panelLayout()->addWidget(
        confirm->buildHeader(QStringLiteral("delete_forever"), &ThemeColors::error,
                             QStringLiteral("Delete Student Record"), {}, false));
    auto* text =
        dialogchrome::textLabel(QStringLiteral("Are you sure you want to permanently delete student \"") +
                                    student.fullName + QStringLiteral("\" (Adm: ") + student.admissionNumber +
                                    QStringLiteral(") from the live cloud database?"),
                                confirm->panel());
    text->setWordWrap(true);
    confirm->panelLayout()->addWidget(text);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), confirm->panel());
    cancel->setProperty("variant", "text");
    auto* remove = new QPushButton(QStringLiteral("Delete Online"), confirm->panel());
    remove->setProperty("variant", "danger");
    actions->addWidget(cancel);
    actions->addWidget(remove);
    confirm->panelLayout()->addLayout(actions);
    connect(cancel, &QPushButton::clicked, confirm, &OverlayDialog::reject);
    connect(remove, &QPushButton::clicked, confirm, &OverlayDialog::accept);
    confirm->open();
    const QPointer<OverlayDialog> pending = confirm;
    auto waitForTask = OverlayDialog::waitFor(pending);
    const int answer = co_await std::move(waitForTask);
    // An answer other than 1 sends nothing and emits nothing.
    if (!self || answer != 1)
        co_return;
    m_deleting.insert(student.id);
    bool deleted = false;
    // Deletion can fail in two ways: an exception leaves its message here, while a plain false
    // from remove leaves this empty and the stock sentence is used.
    std::optional<QString> failure;
    try {
        auto deleting = m_writes.remove(student.id);
        deleted = co_await std::move(deleting);
    } catch (const std::exception& error) {
        failure = failureMessage(error);
    }
    if (!self)
        co_return;
    // Released on failure as well as success, so a failed deletion can be tried again.
    m_deleting.remove(student.id);
    if (failure || !deleted) {
        snack(
            QStringLiteral("Failed to delete student: ") +
                failure.value_or(QStringLiteral("the server refused the deletion or could not be reached.")),
            false);
        emit writeFinished();
        co_return;
    }
    snack(QStringLiteral("Student record deleted from live server."), true);
    emit writeFinished();
    emit studentsChanged();
}

// The outcome carries both the message and whether it was sent, which picks the success or error
// style. Only writeFinished follows; the list is not read again.
QCoro::Task<> StudentRecordActions::sendCredentials(PortalCredentials::Recipient recipient, QString id) {
    QPointer<StudentRecordActions> self(this);
    auto sending = m_credentials.send(recipient, std::move(id));
    const PortalCredentials::Outcome outcome = co_await std::move(sending);
    if (!self)
        co_return;
    snack(outcome.message, outcome.sent);
    emit writeFinished();
}
