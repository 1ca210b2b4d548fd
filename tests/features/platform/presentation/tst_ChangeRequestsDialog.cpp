/*
 * Drives the change requests dialog from opening to its final page, with a fake backend answering
 * its requests. Each test scripts an answer for one path, opens the dialog over a plain window and
 * waits for the read to end; it then checks which page is shown (loading, table, empty or failed)
 * and what the table model hands to the view. The read runs through a repository looked up in the
 * service locator, so the repository must be registered before the dialog opens. One test leaves
 * it out on purpose.
 */
#include "core/di/ServiceLocator.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/platform/presentation/ChangeRequestsDialog.h"
#include "features/platform/presentation/ChangeRequestsTableModel.h"
#include "features/platform/presentation/PlatformDialogs.h"
#include "support/BackendClient.h"
#include "support/BackendPaths.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/DirectoryRowDelegate.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <nlohmann/json.hpp>

using namespace std::chrono_literals;

namespace {
// One name for the path, so that the scripted answer, the counted requests and the retry all mean
// the same address.
const QString& kChangeRequests = backend_path::kAcademicsChangeRequests;

// Five requests that differ in what they leave out. Only the first has every field; the second has
// no class name and no status, which brings out the fallback texts. The order matters:
// progressFirstThenRowsWithStatusChips() reads these rows by position.
QByteArray requestsBody() {
    using Json = nlohmann::ordered_json;
    Json rows = Json::array();
    // Each inner pair starts with a string, so nlohmann builds an object from the braces and not
    // an array of arrays.
    rows.push_back({{"id", 901},
                    {"academic_class_name", "Grade 5"},
                    {"message", "Rename to Grade Five"},
                    {"requested_by_name", "Bilal Aslam"},
                    {"school_name", "Hill School"},
                    {"branch_name", "North Campus"},
                    {"status", "APPLIED"}});
    rows.push_back({{"id", 902}, {"message", "Merge sections"}, {"requested_by_name", "Hina Shah"}});
    rows.push_back({{"id", 903}, {"message", "Split Grade 6"}, {"status", "RESOLVED"}});
    rows.push_back({{"id", 904}, {"message", "Drop Grade 1"}, {"status", "REJECTED"}});
    rows.push_back({{"id", 905}, {"message", "Rename hall"}, {"status", "ON_HOLD"}});
    return QByteArray::fromStdString(Json{{"results", rows}}.dump());
}

// The search is recursive, so labels nested in layouts or inner widgets count too, hidden ones
// included.
QStringList labelTexts(const QWidget* widget) {
    QStringList texts;
    for (const QLabel* label : widget->findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

// Reads through the table's own model, so a test sees the data the view gets. A row or column out
// of range gives an invalid index and so an empty QVariant, which fails a text comparison instead
// of crashing.
QVariant cell(const ChangeRequestsDialog* dialog, int row, int column, int role) {
    return dialog->table()->model()->index(row, column).data(role);
}
} // namespace

// QtTest runs init() and cleanup() around each private slot, so every test has its own backend,
// window and empty locator. Registering the repository is left to the tests, because a missing one
// is a case of its own.
class TestChangeRequestsDialog : public QObject {
    Q_OBJECT

private:
    // Owns the client that the registered repository refers to, so it has to outlive the locator's
    // registrations.
    std::unique_ptr<BackendClient> m_net;
    std::unique_ptr<QWidget> m_window;

    // The dialog is found as a child of the window, and the result is null if none was created.
    // Taking the first match is enough, as a test opens this dialog once.
    ChangeRequestsDialog* open() {
        PlatformDialogs::showChangeRequestsDialog(m_window.get());
        return m_window->findChild<ChangeRequestsDialog*>();
    }
    // Call this before open(). The factory runs only at the first lookup and keeps a plain pointer
    // to the client inside m_net, so no lookup may happen after m_net is gone.
    void registerRepository() {
        DioClient* client = &m_net->client;
        ServiceLocator::instance().registerLazySingleton<AcademicsRepository>(
            [client] { return std::make_unique<AcademicsRepository>(*client); });
    }

private slots:
    void init() {
        m_net = std::make_unique<BackendClient>();
        // The locator is a process-wide singleton, so registrations would otherwise carry over
        // from one test to the next.
        ServiceLocator::instance().reset();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1280, 800);
        m_window->show();
    }
    // The order follows who uses whom: the window takes its dialogs with it first, then the
    // locator drops the repository, and the client that the repository refers to goes last.
    // Another order could leave a dialog or a repository with a dangling reference.
    void cleanup() {
        m_window.reset();
        ServiceLocator::instance().reset();
        m_net.reset();
    }

    void progressFirstThenRowsWithStatusChips() {
        registerRepository();
        FakeResponse answer = FakeResponse::json(200, requestsBody());
        // The delay holds the request open, so the loading page and the disabled refresh button
        // can be checked before the answer comes.
        answer.delay = 150ms;
        m_net->backend.on("GET", kChangeRequests, answer);
        ChangeRequestsDialog* dialog = open();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Tenant Change Requests"));
        QCOMPARE(dialog->currentPage(), dialog->loadingPage());
        QVERIFY(!dialog->header()->refreshButton()->isEnabled());
        dialog->header()->refreshButton()->click(); // disabled: no second request
        // The spy is made after open() and still sees the signal, because the delayed answer can
        // only be handled once wait() runs the event loop.
        QSignalSpy finished(dialog, &ChangeRequestsDialog::loadFinished);
        QVERIFY(finished.wait(kLoadedMachineWaitMs));
        QCOMPARE(m_net->backend.count("GET", kChangeRequests), 1);
        QCOMPARE(dialog->currentPage(), dialog->table());
        QVERIFY(dialog->header()->refreshButton()->isEnabled());

        using Model = ChangeRequestsTableModel;
        // The title joins the class name and the message with a middle dot.
        QCOMPARE(cell(dialog, 0, Model::RequestColumn, directoryrow::TitleRole).toString(),
                 QStringLiteral("Grade 5 · Rename to Grade Five"));
        // Who asked, from which school and campus; the status only once, in its chip.
        QCOMPARE(cell(dialog, 0, Model::RequestColumn, directoryrow::SubtitleRole).toString(),
                 QStringLiteral("Requested by: Bilal Aslam"));
        QCOMPARE(cell(dialog, 0, Model::RequestColumn, directoryrow::DetailTitleRole).toString(),
                 QStringLiteral("Hill School"));
        QCOMPARE(cell(dialog, 0, Model::RequestColumn, directoryrow::DetailSubtitleRole).toString(),
                 QStringLiteral("North Campus"));
        QCOMPARE(cell(dialog, 0, Model::StatusColumn, Qt::DisplayRole).toString(), QStringLiteral("Applied"));
        // Without a class name or a status: "Class Change", and "PENDING" in the chip only.
        QCOMPARE(cell(dialog, 1, Model::RequestColumn, directoryrow::TitleRole).toString(),
                 QStringLiteral("Class Change · Merge sections"));
        QCOMPARE(cell(dialog, 1, Model::RequestColumn, directoryrow::SubtitleRole).toString(),
                 QStringLiteral("Requested by: Hina Shah"));
        QCOMPARE(cell(dialog, 1, Model::StatusColumn, Qt::DisplayRole).toString(), QStringLiteral("Pending"));
        // Each status takes the colour of its meaning: a settled request reads apart from a pending
        // one, and a rejection apart from both.
        const QList<StatusMeaning> meanings{StatusMeaning::Success, StatusMeaning::Pending,
                                            StatusMeaning::Success, StatusMeaning::Refused,
                                            StatusMeaning::Neutral};
        // The rows follow requestsBody(): APPLIED and RESOLVED both count as settled, the row
        // without a status as pending, REJECTED as refused, and ON_HOLD, which has no meaning of
        // its own, stays neutral.
        for (int row = 0; row < meanings.size(); ++row)
            QCOMPARE(cell(dialog, row, Model::StatusColumn, dialogchrome::ChipMeaningRole).toInt(),
                     int(meanings.at(row)));
    }

    // Requests with long names whose school goes under the request: every row is as tall as its
    // texts need, so neighbouring rows do not run together.
    void rowsAreAsTallAsTheirTexts() {
        registerRepository();
        using Json = nlohmann::ordered_json;
        Json rows = Json::array();
        // The number at the end of the class name tells the three otherwise equal rows apart.
        for (int i = 1; i <= 3; ++i)
            rows.push_back({{"id", 910 + i},
                            {"academic_class_name", "Grade 10 Sciences & Mathematics " + std::to_string(i)},
                            {"message", "Rename the section and move it to the science block & lab wing"},
                            {"requested_by_name", "Muhammad Abdullah Rehman-Siddiqui"},
                            {"school_name", "Grade 10 Sciences & Mathematics Academy & College"},
                            {"branch_name", "North Campus & Junior Wing"}});
        m_net->backend.on("GET", kChangeRequests,
                          FakeResponse::json(200, QByteArray::fromStdString(Json{{"results", rows}}.dump())));
        // Set before opening, so the dialog is laid out for the narrower window from the start;
        // init() made it 1280 wide.
        m_window->resize(1024, 680);
        ChangeRequestsDialog* dialog = open();
        QVERIFY(dialog);
        QTRY_COMPARE_WITH_TIMEOUT(dialog->currentPage(), static_cast<QWidget*>(dialog->table()),
                                  kLoadedMachineWaitMs);
        // The row's wanted height, as the abstract view answers it in public.
        const QAbstractItemView* view = dialog->table();
        // Checked first, so that the loop below measures three real rows and cannot pass on an
        // empty table.
        QCOMPARE(view->model()->rowCount(), 3);
        // A row may be taller than its hint but not shorter: a shorter one would cut its texts or
        // let them touch the next row.
        for (int row = 0; row < 3; ++row)
            QVERIFY2(dialog->table()->rowHeight(row) >= view->sizeHintForRow(row),
                     qPrintable(QStringLiteral("row %1 is %2 px, its texts need %3 px")
                                    .arg(row)
                                    .arg(dialog->table()->rowHeight(row))
                                    .arg(view->sizeHintForRow(row))));
    }

    // Only a good answer without rows is "No Pending Change Requests"; a failed read shows the
    // failure with its Retry.
    void emptyAnswerShowsTheEmptyStateAndAFailureDoesNot() {
        registerRepository();
        m_net->backend.on("GET", kChangeRequests, FakeResponse::json(500, "{}"));
        ChangeRequestsDialog* dialog = open();
        QSignalSpy finished(dialog, &ChangeRequestsDialog::loadFinished);
        QVERIFY(finished.wait(kLoadedMachineWaitMs));
        QCOMPARE(dialog->currentPage(), static_cast<QWidget*>(dialog->listState()->failedPage()));

        // Replaces the scripted failure for the same path, so the retry meets a good answer. This
        // one is a bare array, while requestsBody() wraps its rows in "results": the dialog has to
        // read both shapes.
        m_net->backend.on("GET", kChangeRequests, FakeResponse::json(200, "[]"));
        QTest::mouseClick(dialog->listState()->failedPage()->retryButton(), Qt::LeftButton);
        // The same spy serves again: wait() looks for a new emission and is not satisfied by the
        // one from the failed read.
        QVERIFY(finished.wait(kLoadedMachineWaitMs));
        QVERIFY(dialog->requests().isEmpty());
        QCOMPARE(dialog->currentPage(), dialog->emptyPage());
        QVERIFY(labelTexts(dialog->emptyPage()).contains(QStringLiteral("No Pending Change Requests")));
    }

    // Nothing could be asked, so nothing is known: the failure, never "No Pending Change Requests".
    void withoutRepositoryNothingIsAskedAndNothingClaimed() {
        // registerRepository() is left out here, so the locator has nothing to give the dialog.
        ChangeRequestsDialog* dialog = open();
        QTRY_VERIFY(!dialog->isLoading());
        QCOMPARE(dialog->currentPage(), static_cast<QWidget*>(dialog->listState()->failedPage()));
        // The Local kind sets this case apart from a failure that the server reported.
        QCOMPARE(dialog->listState()->read()->failure()->kind, ReadFailureKind::Local);
        QVERIFY(m_net->backend.requests().isEmpty());
    }
};

// The test class is declared in a source file, so the moc output included below supplies its
// meta-object; without that include the program does not link.
QTEST_MAIN(TestChangeRequestsDialog)
#include "tst_ChangeRequestsDialog.moc"
