// The enrolments and parents tabs of the students page, and its dialogs and row actions.
#include "core/errors/StateError.h"
#include "core/network/FailureMessage.h"
#include "features/auth/domain/SignedInSchool.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "features/students/presentation/StudentDialogs.h"
#include "features/students/presentation/StudentListModels.h"
#include "features/students/presentation/StudentsPage.h"
#include "features/students/presentation/StudentsPageParts.h"
#include "features/students/services/RosterFile.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/DirectoryRowDelegate.h"
#include "ui/widgets/ListStates.h"
#include "ui/widgets/SnackBar.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using Json = nlohmann::ordered_json;

using namespace studentspage;

namespace {

// Shows a message over the given widget, which is the page or, for a write that failed, the dialog
// still open on it. A false `success` picks the error look.
void snack(QWidget* page, const QString& text, bool success) {
    SnackBar::show(page, text, success ? SnackBar::Kind::Success : SnackBar::Kind::Error);
}
} // namespace

// Builds the enrolments tab: a bar with the class filter and the roster export above the list
// panel. `m_enrollmentModel` has to exist before this runs, because the list is attached to it
// here.
QWidget* StudentsPage::buildEnrollmentsTab() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(14);
    auto* bar = cardPanel(content);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);
    m_enrollmentFilterIcon =
        dialogchrome::iconLabel(QStringLiteral("filter_list"), AppTheme::current().primary, 20, bar);
    row->addWidget(m_enrollmentFilterIcon);
    row->addWidget(dialogchrome::textLabel(QStringLiteral("Filter Roster by Class: "), bar, 0, 700));
    m_enrollmentClassFilter = new ChoiceBox(bar);
    m_enrollmentClassFilter->setPlaceholderText(QStringLiteral("All Enrolled Classes"));
    m_enrollmentClassFilter->setMinimumWidth(220);
    row->addWidget(m_enrollmentClassFilter);
    row->addStretch(1);
    m_roster = new QPushButton(QStringLiteral("Export Roster (CSV)"), bar);
    m_roster->setProperty("variant", "outlined");
    row->addWidget(m_roster);
    column->addWidget(bar);

    auto* empty =
        new ActionEmptyState(QStringLiteral("assignment"), QStringLiteral("No Class Enrollments Found"),
                             QStringLiteral("No student enrollment records found on ") + kCloudName +
                                 QStringLiteral(" cloud database."),
                             QStringLiteral("Enroll Student in Class"), content);
    // The empty first argument means enrolment rows carry no buttons, so no click handler is
    // connected for this delegate. `directoryList` hands its ownership to the view.
    auto* delegate = new DirectoryRowDelegate({}, true, true);
    QListView* list = directoryList(m_enrollmentModel, delegate, content);
    column->addWidget(makeListPanel(EnrollmentsTab, QStringLiteral("Failed to load class enrollments: "),
                                    content, empty, list, delegate),
                      1);

    // `activated` fires for a user's choice and not for `setCurrentIndex`, so resetting the index
    // below does not start a second read.
    connect(m_enrollmentClassFilter, &QComboBox::activated, this, [this] {
        const QString id = m_enrollmentClassFilter->currentData().toString();
        // The "all" item is added without data, so its id reads as empty and becomes no filter.
        // The index then goes to -1 to bring the placeholder back. An item with id "7" instead
        // keeps its place and filters by "7".
        m_selectedEnrollmentClassId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
        if (!m_selectedEnrollmentClassId)
            m_enrollmentClassFilter->setCurrentIndex(-1);
        fetchEnrollments();
    });
    // The slot is a coroutine whose task is dropped by the connection. It goes on running by
    // itself, which is why it has to check that the page still exists after it waits.
    connect(m_roster, &QPushButton::clicked, this, &StudentsPage::downloadRoster);
    connect(empty, &ActionEmptyState::actionRequested, this, &StudentsPage::showEnrollStudentDialog);
    return content;
}

// Builds the parents tab in the same shape as the enrolments tab, with a search field in place of
// the filter. Typing alone reads nothing: Enter, the arrow button, the clear action and the empty
// state's button each start a read.
QWidget* StudentsPage::buildParentsTab() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(14);
    auto* bar = cardPanel(content);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);
    m_parentSearch = new QLineEdit(bar);
    m_parentSearch->setPlaceholderText(
        QStringLiteral("Search parents by full name, phone number, CNIC, or email..."));
    m_parentSearchIcon = m_parentSearch->addAction(QIcon(), QLineEdit::LeadingPosition);
    m_parentClear = m_parentSearch->addAction(QIcon(), QLineEdit::TrailingPosition);
    row->addWidget(m_parentSearch, 1);
    m_parentGo =
        dialogchrome::iconButton(QStringLiteral("arrow_forward"), QStringLiteral("Search Live Parents"), bar);
    m_parentGo->setProperty("variant", "tonal");
    row->addWidget(m_parentGo);
    column->addWidget(bar);

    auto* empty = new ActionEmptyState(QStringLiteral("family_restroom"),
                                       QStringLiteral("No Parents or Guardians Registered"),
                                       QStringLiteral("No guardian records currently linked on server."),
                                       QStringLiteral("Refresh Directory"), content);
    auto* delegate = new DirectoryRowDelegate(
        {{QStringLiteral("send"), QStringLiteral("Send Portal Login Credentials to Parent"), {}}}, true,
        false);
    QListView* list = directoryList(m_parentModel, delegate, content);
    column->addWidget(makeListPanel(ParentsTab, QStringLiteral("Failed to load parents/guardians: "), content,
                                    empty, list, delegate),
                      1);

    connect(m_parentSearch, &QLineEdit::returnPressed, this, &StudentsPage::fetchParents);
    // Clearing the field in code emits no `returnPressed`, so the list has to be fetched
    // explicitly after the text is gone.
    connect(m_parentClear, &QAction::triggered, this, [this] {
        m_parentSearch->clear();
        fetchParents();
    });
    connect(m_parentGo, &QToolButton::clicked, this, &StudentsPage::fetchParents);
    connect(empty, &ActionEmptyState::actionRequested, this, &StudentsPage::fetchParents);
    // The delegate has a single button, so its index is ignored and the row alone decides which
    // parent is meant.
    connect(delegate, &DirectoryRowDelegate::buttonClicked, this,
            [this](int row, int) { sendParentCredentials(row); });
    return content;
}

// Fetches the roster as CSV, writes it to a file and reports the outcome in one message. Problems
// inside the try block end up in `message` with `saved` still false, so success and failure share
// the closing steps.
QCoro::Task<> StudentsPage::downloadRoster() {
    QPointer<StudentsPage> self(this);
    // Disabled until the export ends, so a second click cannot start another one alongside it.
    m_roster->setEnabled(false);
    QString message;
    bool saved = false;
    try {
        if (!m_studentRepo)
            throw StateError(QStringLiteral("the student directory is not available"));
        const QByteArray csv = co_await m_studentRepo->exportStudentsCsv();
        // An empty answer counts as a failure, so no empty file is written and reported as a
        // download.
        if (csv.isEmpty())
            throw StateError(QStringLiteral("the server sent an empty roster"));
        const QString fileName = rosterFileName(QDate::currentDate());
        auto saveRosterFileTask = saveRosterFile(csv, fileName);
        const QString written = co_await std::move(saveRosterFileTask);
        // The size is the byte count of the CSV, not its number of rows: 2048 bytes give
        // "Downloaded 2048 bytes class roster successfully. Saved to " and then what the save
        // returned.
        message = QStringLiteral("Downloaded ") + QString::number(csv.size()) +
                  QStringLiteral(" bytes class roster successfully. Saved to ") + written;
        saved = true;
    } catch (const std::exception& error) {
        message = QStringLiteral("Export error: ") + failureMessage(error);
    }
    // The page may have been destroyed during either wait. Nothing between the first wait and this
    // test uses a member, so a file whose save was under way is still written, and only the
    // button, message and signal are skipped.
    if (!self)
        co_return;
    m_roster->setEnabled(true);
    snack(this, message, saved);
    emit rosterFinished();
}

// Opens the enrolment form with the classes known at this moment. The dialog stays open after
// submitting, and `runWrite` closes it once the write succeeds.
void StudentsPage::showEnrollStudentDialog() {
    auto* dialog = new EnrollStudentDialog(classes(), this);
    connect(dialog, &StudentFormDialog::submitted, this,
            [this, dialog](const Json& body) { submitEnrollment(dialog, body); });
    dialog->open();
}

// No student id tells `runWrite` to create a record rather than update one.
void StudentsPage::submitEnrollment(StudentFormDialog* dialog, const Json& body) {
    runWrite(dialog, std::nullopt, body);
}

// Carries out both the create and the update behind a form dialog. The dialog must be alive on
// entry, but it and the page can each disappear during the wait, so they are tested separately
// afterwards. `studentId` and `body` are taken by value because the coroutine outlives the signal
// that delivered them.
QCoro::Task<> StudentsPage::runWrite(QPointer<StudentFormDialog> dialog, std::optional<QString> studentId,
                                     Json body) {
    QPointer<StudentsPage> self(this);
    dialog->setBusy(true);
    // The key is derived from the body, so it has to be taken before the body is moved into the
    // request.
    const QString key = dialog->idempotencyKeyFor(body);
    // Read before the first wait, so the write names the school signed in at submission even if
    // another one is signed in before the answer comes.
    const std::optional<QString> madeFor = signedInSchoolId();
    std::exception_ptr failure;
    try {
        if (!m_studentRepo)
            throw StateError(QStringLiteral("The student directory is not available."));
        if (studentId) {
            auto updateStudentTask = m_studentRepo->updateStudent(*studentId, std::move(body), key, madeFor);
            co_await std::move(updateStudentTask);
        } else {
            auto createStudentTask = m_studentRepo->createStudent(std::move(body), key, madeFor);
            co_await std::move(createStudentTask);
        }
    } catch (...) {
        // The exception is stored and dealt with below because `co_await` is not allowed inside a
        // catch block, and a failed write may need to fetch the list again.
        failure = std::current_exception();
    }
    if (failure) {
        const WriteFailure outcome = writeFailureOf(failure);
        // A dialog that is still open learns the result for its key, becomes usable again and
        // shows the message over itself, keeping the form on screen for another try. One closed
        // during the wait is left alone.
        if (dialog && !dialog->isFinished()) {
            dialog->settleKey(outcome.result);
            dialog->setBusy(false);
            const QString prefix =
                studentId ? QStringLiteral("Update failed: ") : QStringLiteral("Enrollment failed: ");
            snack(dialog, prefix + outcome.failure.message, false);
        }
        if (!self)
            co_return;
        emit writeFinished();
        // It may have been carried out: the list shows what the server holds.
        if (outcome.result == WriteResult::inDoubt)
            co_await fetchStudents();
        co_return;
    }
    // Closed before the page is tested, since the dialog is guarded by its own pointer.
    if (dialog && !dialog->isFinished())
        dialog->accept();
    if (!self)
        co_return;
    snack(this,
          studentId ? QStringLiteral("Student profile updated on server.")
                    : QStringLiteral("Student successfully enrolled on server."),
          true);
    // Sent once the write itself is settled, before the list is read again, so a listener cannot
    // take it to mean that the new rows have arrived.
    emit writeFinished();
    co_await fetchStudents();
}

// Opens the edit form for a row. A row outside the model is ignored.
void StudentsPage::showEditStudentDialog(int row) {
    if (row < 0 || row >= m_studentModel->rowCount())
        return;
    // Copied, because a read that finishes while the dialog is open can replace the model's rows.
    // The id captured below keeps the edit on the student that was opened, not on whoever holds
    // that row by then.
    const StudentRemoteModel student = m_studentModel->students().at(row);
    auto* dialog = new EditStudentDialog(student, this);
    connect(dialog, &StudentFormDialog::submitted, this,
            [this, dialog, id = student.id](const Json& body) { submitEdit(dialog, id, body); });
    dialog->open();
}

void StudentsPage::submitEdit(StudentFormDialog* dialog, const QString& studentId, const Json& body) {
    runWrite(dialog, studentId, body);
}

void StudentsPage::showStudentDetailsDialog(int row) {
    if (row < 0 || row >= m_studentModel->rowCount())
        return;
    auto* dialog = new StudentDetailsDialog(m_studentModel->students().at(row), this);
    dialog->open();
}

// Asks for confirmation, deletes the record and reads the list again. The row number is used only
// before the first wait; from then on the copied `student` is what counts.
QCoro::Task<> StudentsPage::confirmDeleteStudent(int row) {
    if (row < 0 || row >= m_studentModel->rowCount())
        co_return;
    const StudentRemoteModel student = m_studentModel->students().at(row);
    // While a deletion of this student is on its way, a further request for the same id ends here
    // without opening a dialog.
    if (m_deleting.contains(student.id))
        co_return;
    QPointer<StudentsPage> self(this);
    auto* confirm = new OverlayDialog(this, 460);
    confirm->setObjectName(QStringLiteral("deleteStudentDialog"));
    confirm->panelLayout()->addWidget(
        confirm->buildHeader(QStringLiteral("delete_forever"), AppTheme::current().error,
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
    // The coroutine is suspended here until the dialog is answered. Going on needs both a page
    // that still exists and the answer 1; any other answer leaves the record untouched and emits
    // no `writeFinished`.
    auto waitForTask = OverlayDialog::waitFor(pending);
    const int answer = co_await std::move(waitForTask);
    if (!self || answer != 1)
        co_return;
    // Marked only after confirmation and unmarked as soon as the request ends, whether it worked
    // or not, so a failed deletion can be tried again.
    m_deleting.insert(student.id);
    bool deleted = false;
    // Keeps a thrown error apart from a plain false answer: the first has its own text, the second
    // leaves this empty and falls back to the general wording below.
    std::optional<QString> failure;
    try {
        if (!m_studentRepo)
            throw StateError(QStringLiteral("the student directory is not available"));
        auto deleteStudentTask = m_studentRepo->deleteStudent(student.id);
        deleted = co_await std::move(deleteStudentTask);
    } catch (const std::exception& error) {
        failure = failureMessage(error);
    }
    if (!self)
        co_return;
    m_deleting.remove(student.id);
    if (failure || !deleted) {
        snack(
            this,
            QStringLiteral("Failed to delete student: ") +
                failure.value_or(QStringLiteral("the server refused the deletion or could not be reached.")),
            false);
        emit writeFinished();
        co_return;
    }
    snack(this, QStringLiteral("Student record deleted from live server."), true);
    emit writeFinished();
    co_await fetchStudents();
}

// Sends portal credentials to the student in a row, doing nothing for a row outside the list. The
// id is looked up before any wait.
QCoro::Task<> StudentsPage::sendStudentCredentials(int row) {
    if (row >= 0 && row < m_studentModel->rowCount()) {
        auto dispatchCredentialsTask = dispatchCredentials(false, m_studentModel->students().at(row).id);
        co_await std::move(dispatchCredentialsTask);
    }
}

QCoro::Task<> StudentsPage::sendParentCredentials(int row) {
    if (row >= 0 && row < m_parentModel->rowCount()) {
        auto dispatchCredentialsTask = dispatchCredentials(true, m_parentModel->parents().at(row).id);
        co_await std::move(dispatchCredentialsTask);
    }
}

// Shared by the student and parent buttons. `id` is taken by value, so it stays valid if the
// model's rows are replaced during the request.
QCoro::Task<> StudentsPage::dispatchCredentials(bool toParent, QString id) {
    QPointer<StudentsPage> self(this);
    const QString who = toParent ? QStringLiteral("parent.") : QStringLiteral("student.");
    QString message;
    bool sent = false;
    try {
        if (!m_studentRepo)
            throw StateError(QStringLiteral("the student directory is not available"));
        // Only the chosen branch is evaluated, so one request is made.
        QCoro::Task<bool> request =
            toParent ? m_studentRepo->sendParentCredentials(id) : m_studentRepo->sendStudentCredentials(id);
        sent = co_await std::move(request);
        // A false answer for a parent reads "Failed to dispatch credentials to parent." A thrown
        // error takes the other wording, with its reason after a colon, and leaves `sent` false,
        // so both show as errors.
        message = (sent ? QStringLiteral("Portal credentials dispatched to ")
                        : QStringLiteral("Failed to dispatch credentials to ")) +
                  who;
    } catch (const std::exception& error) {
        message = QStringLiteral("Failed to dispatch credentials: ") + failureMessage(error);
    }
    if (!self)
        co_return;
    snack(this, message, sent);
    // Emitted after success and failure alike. The list is not read again here, unlike after a
    // create, update or deletion that succeeded.
    emit writeFinished();
}
