/*
 * Drives a real FeesPage against a fake HTTP backend and checks what it requests, shows and
 * prints. Free functions at the top build JSON answers and read back what was loaded or painted;
 * FeesFixture signs in, registers the services and sets default answers, and each page test starts
 * by creating one. A test replaces routes with `backend.on`, opens the page, acts through clicks
 * and keys or the page's own methods, then waits with `settle` or a QTRY macro, because reads
 * finish later. Routes meant for the first read must be set before the page opens; request counts
 * start again at `clearRequests`.
 */
#include "features/fees/data/repositories/FeeRemoteRepository.h"
#include "features/fees/presentation/FeeCollectTab.h"
#include "features/fees/presentation/FeeInvoiceListModel.h"
#include "features/fees/presentation/FeeInvoicesTab.h"
#include "features/fees/presentation/FeePaymentListModel.h"
#include "features/fees/presentation/FeePaymentsTab.h"
#include "features/fees/presentation/FeesPage.h"
#include "features/fees/presentation/InvoiceDetailsDialog.h"
#include "features/fees/presentation/PaymentDetailsDialog.h"
#include "features/fees/presentation/PosQueueModel.h"
#include "features/fees/presentation/ReceiptPrintingService.h"
#include "features/fees/services/FeeReads.h"
#include "features/productivity/presentation/printing/PrintPreviewDialog.h"
#include "features/productivity/services/DocumentPrintingService.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "support/AnswersTaken.h"
#include "support/BackendPaths.h"
#include "support/EventTurns.h"
#include "support/LaterRequest.h"
#include "support/PaintedTexts.h"
#include "support/PdfProbe.h"
#include "support/SignedInFixture.h"
#include "support/ThemeRows.h"
#include "ui/theme/ReadableInk.h"
#include "ui/widgets/ConfirmationDialog.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"
#include "ui/widgets/SnackBar.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <nlohmann/json.hpp>

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

namespace {

// These paths serve both as route keys and as the keys for counting requests, so a test cannot set
// one path and count another. A single invoice lives under the same path, as `kInvoices +
// "id-INV-1/"`.
const QString& kInvoices = backend_path::kFeesInvoices;
const QString& kPayments = backend_path::kFeesPayments;
// Handed to each page as its search pause and reused in `periodPassed`, so waiting out the pause
// in a test follows this value if it changes.
constexpr std::chrono::milliseconds kSearchDelay{150};

// One invoice as the server sends it. The id is derived from the number, so "INV-1" has the id
// "id-INV-1" and its details are asked for under that id. Balance and status are set apart from
// each other and the paid amount stays "0.00", so a caller must pass a pair that fits, such as
// "0.00" with "PAID". The empty line description is deliberate: the printing test checks what
// stands in its place.
Json invoice(const std::string& number, const std::string& balance, const std::string& status = "ISSUED") {
    return Json{{"id", "id-" + number},
                {"invoice_number", number},
                {"student_name", "Sara Khan"},
                {"student_number", "R-17"},
                {"issue_date", "2025-03-05"},
                {"due_date", "2025-03-20"},
                {"subtotal", "1500.00"},
                {"total_amount", "1500.00"},
                {"paid_amount", "0.00"},
                {"balance", balance},
                {"status", status},
                {"items", Json::array({Json{{"fee_category_name", "Tuition Fee"},
                                            {"description", ""},
                                            {"amount", "1500.00"},
                                            {"final_amount", "1500.00"}}})}};
}

// One payment as the server sends it. The id is the number with "p-" in front, which is why
// voiding PAY-1 posts to ".../payments/p-PAY-1/void/". The amount, method and date are fixed, and
// tests expect them formatted as "PKR 12,500.00", "Bank Transfer" and "05-Mar-2026".
Json payment(const std::string& number, const std::string& status = "COMPLETED") {
    return Json{{"id", "p-" + number},
                {"payment_number", number},
                {"invoice_number", "INV-1"},
                {"student_name", "Sara Khan"},
                {"amount", "12500.00"},
                {"payment_date", "2026-03-05T14:30:00"},
                {"payment_method", "BANK_TRANSFER"},
                {"status", status}};
}

QByteArray body(const Json& list) {
    return QByteArray::fromStdString(list.dump());
}

// A 200 answer, held back by `delay` when a test needs answers to arrive in a chosen order. For a
// delayed failure the caller overwrites `status` afterwards, as staleAnswersAreDropped does.
FakeResponse answer(const Json& list, std::chrono::milliseconds delay = 0ms) {
    FakeResponse response = FakeResponse::json(200, body(list));
    response.delay = delay;
    return response;
}

// The page's invoices and payments as last read; none before a good read.
FeeReads::Invoices invoicesOf(FeesPage* page) {
    // `value()` is null until a read has succeeded. The list is returned by value, so what a test
    // holds does not change when a later read replaces the page's own.
    const FeeReads::Invoices* read = page->reads().invoices()->value();
    return read ? *read : FeeReads::Invoices();
}
FeeReads::Payments paymentsOf(FeesPage* page) {
    const FeeReads::Payments* read = page->reads().payments()->value();
    return read ? *read : FeeReads::Payments();
}

// The invoice numbers of a list, in order.
QStringList numbersOf(const QList<FeeInvoiceModel>& invoices) {
    // Reduces a list to something a test can compare in one step, where a wrong order fails as
    // surely as a missing invoice.
    QStringList numbers;
    for (const FeeInvoiceModel& invoice : invoices)
        numbers << invoice.invoiceNumber;
    return numbers;
}

// Invoices and payments in statuses as servers write them, in either case.
void backendListsEveryStatus(SignedInFixture& f) {
    // One status in each list is lower case and the other upper case, so a screen that compared or
    // showed the raw word would fail for one of them. Call this before the page opens, or the
    // first read gets the fixture's default lists.
    f.backend.on("GET", kInvoices,
                 answer(Json::array({invoice("INV-1", "700.00", "partially_paid"),
                                     invoice("INV-2", "1500.00", "CANCELLED")})));
    f.backend.on("GET", kPayments,
                 answer(Json::array({payment("PAY-1", "completed"), payment("PAY-2", "VOIDED")})));
}

// Gives an empty string while no snack bar is up, so QTRY_COMPARE can poll it from the moment an
// action starts without touching a null pointer.
QString snackText(QWidget* anchor) {
    SnackBar* bar = SnackBar::current(anchor);
    return bar ? bar->message() : QString();
}

// A signed-in school over the fake backend, whose fee lists answer with two invoices and two
// payments unless a test says otherwise.
struct FeesFixture : SignedInFixture {
    // The repository and both printing services are registered before any page exists, so a page
    // opened later can find them. The default lists hold one item of each kind that matters: an
    // owed and a paid invoice, a completed and a voided payment. Tests rely on that order: row 0
    // can be paid or voided, row 1 cannot.
    FeesFixture() {
        provide<FeeRemoteRepository>();
        ServiceLocator& locator = ServiceLocator::instance();
        locator.registerLazySingleton<ReceiptPrintingService>(
            [] { return std::make_unique<ReceiptPrintingService>(); });
        locator.registerLazySingleton<DocumentPrintingService>(
            [] { return std::make_unique<DocumentPrintingService>(); });
        backend.on("GET", kInvoices,
                   answer(Json::array({invoice("INV-1", "1500.00"), invoice("INV-2", "0.00", "PAID")})));
        backend.on("GET", kPayments, answer(Json::array({payment("PAY-1"), payment("PAY-2", "VOIDED")})));
    }

    // The window owns the page, so a test need not delete it. The page takes the window's size as
    // it is now: resize the window before this call, not after. It returns once both lists have
    // been answered, whether well or badly.
    FeesPage* openPage() {
        auto* page = new FeesPage(kSearchDelay, window.get());
        page->setGeometry(window->rect());
        page->show();
        settle(page);
        return page;
    }

    // Waits for the invoices and the payments only; report reads may still be on their way
    // afterwards. QVERIFY inside a helper leaves just the helper: after a timeout the failure is
    // recorded, but the calling test runs on.
    static void settle(FeesPage* page, int timeoutMs = 5000) {
        QVERIFY(QTest::qWaitFor(
            [page] {
                return !page->reads().invoices()->isReading() && !page->reads().payments()->isReading();
            },
            timeoutMs));
    }

    // Requests to `path` and how many of them carried a "search".
    int searches(const QString& path) const {
        int count = 0;
        // A request without the parameter and one with an empty value count alike, as no search.
        for (const RecordedRequest& request : backend.requestsTo("GET", path))
            count += request.queryValue("search").isEmpty() ? 0 : 1;
        return count;
    }
};

// The texts of the labels `root` shows now.
QStringList shownLabels(QWidget* root) {
    QStringList texts;
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        // Visibility is judged relative to `root`, so labels on a tab that is not in front are
        // left out, while the result does not depend on whether `root` itself is on screen.
        if (label->isVisibleTo(root) && !label->text().isEmpty())
            texts << label->text();
    }
    return texts;
}

// The page's lists, each with the tab that shows it.
QList<QPair<FeesPage::Tab, ListStateView*>> listsOf(FeesPage* page) {
    // The invoices tab and the cashier's queue have separate list states though both are drawn
    // from the invoices read, so a test that walks this list checks that one read reaches both.
    return {{FeesPage::InvoicesTab, page->invoicesTab()->listState()},
            {FeesPage::CollectFeeTab, page->collectTab()->listState()},
            {FeesPage::PaymentsTab, page->paymentsTab()->listState()}};
}

// What would tell the office that there is nothing to see.
const QStringList kNothingThere = {QStringLiteral("No fee invoices match the active filters."),
                                   QStringLiteral("All loaded invoices are fully paid."),
                                   QStringLiteral("No recorded payments found."),
                                   QStringLiteral("0 Pending")};

// Reads the view's protected option set-up through a member pointer named in a subclass.
struct ViewOption : QAbstractItemView {
    // C++ allows a protected member to be named only through the derived class, but the pointer
    // taken that way has the base class's type. It can therefore be applied to any view, and no
    // ViewOption object is ever made.
    static void init(const QAbstractItemView& view, QStyleOptionViewItem* option) {
        (view.*(&ViewOption::initViewItemOption))(option);
    }
};

// Where a row of `list` paints its text that starts with `prefix` (or equals it), relative to the
// row's own rectangle; empty when it paints none.
QRectF paintedIn(QListView* list, int row, const QString& prefix) {
    // Paints one row through its own delegate into a recorder instead of grabbing pixels, so the
    // test learns the exact place of each text. The option is set up by the view first, so font,
    // palette and widget are those the list itself would paint with.
    const QModelIndex index = list->model()->index(row, 0);
    QStyleOptionViewItem option;
    ViewOption::init(*list, &option);
    // The view's set-up knows nothing of a particular row, so the row's rectangle has to be filled
    // in here. The delegate lays out its texts within it.
    option.rect = list->visualRect(index);
    const QList<PaintedText> texts = recordTexts(*list->viewport(), [&](QPainter& painter) {
        list->itemDelegateForIndex(index)->paint(&painter, option, index);
    });
    for (const PaintedText& text : texts) {
        // The first match in painting order wins, so the prefix must not also begin an earlier
        // text of the row. Moving the span by the row's corner makes rows comparable: a text at y
        // 130 in a row that starts at y 120 comes back at y 10.
        if (text.text.startsWith(prefix))
            return text.span.translated(-option.rect.topLeft());
    }
    return {};
}

// The row buttons are areas of the list, not widgets, so the click goes to the viewport at the
// middle of the area. A row that lacks the button gives an invalid rectangle, which is reported
// here and not clicked.
void clickRowButton(QListView* list, const QRect& rect) {
    QVERIFY(rect.isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

} // namespace

// Sets the invoices route once the page has loaded: the first request of a test gets `first`,
// later ones `second`.
using Trigger = std::function<void(FeesPage*)>;
// Lets QTest store a Trigger in a data column and QFETCH take it out again. The macro specialises
// a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Trigger)

class FeesPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The state right after the first load, with the fixture's default lists: both are read
    // without a tab being clicked, and the invoices tab has its rows.
    void opensWithBothListsAndFiveTabs() {
        FeesFixture f;
        FeesPage* page = f.openPage();
        QCOMPARE(page->tabs()->count(), 5);
        // "&&" shows one ampersand in a tab title.
        const QStringList titles = {"Fee Invoices && Records", "Collect Fee (POS)", "Payment History",
                                    "Outstanding Dues && Aging", "Financial Reports && Summary"};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(page->tabs()->tabText(i), titles.at(i));
        QCOMPARE(numbersOf(invoicesOf(page)), (QStringList{"INV-1", "INV-2"}));
        QCOMPARE(paymentsOf(page).size(), qsizetype(2));
        QCOMPARE(page->invoicesTab()->list()->model()->rowCount(), 2);
        // Only the owed invoice offers "Pay".
        QVERIFY(page->invoicesTab()->buttonRect(0, FeeInvoiceListModel::kDetailsButton).isValid());
        QVERIFY(page->invoicesTab()->buttonRect(0, FeeInvoiceListModel::kPayButton).isValid());
        // INV-2 is PAID with a balance of 0.00, so its row has no area for the button.
        QVERIFY(!page->invoicesTab()->buttonRect(1, FeeInvoiceListModel::kPayButton).isValid());
        QCOMPARE(page->collectButton()->text(), QStringLiteral("Collect Fee (POS)"));
        QCOMPARE(page->exportButton()->text(), QStringLiteral("Export CSV"));
    }

    // An invoice row names its student with the number in brackets; a part the server left out
    // leaves no empty brackets.
    void anInvoiceRowNamesItsStudent_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("subtitle");
        // Comes from the fixed due date "2025-03-20" of `invoice`, after a middle dot. It stays
        // the same in all rows, so just the student's part of the subtitle varies.
        const QString due = QStringLiteral(" \u00B7 Due: 20-Mar-2025");
        QTest::newRow("name and number") << "Sara Khan"
                                         << "R-17"
                                         << "Sara Khan (R-17)" + due;
        QTest::newRow("no number") << "Sara Khan"
                                   << ""
                                   << "Sara Khan" + due;
        QTest::newRow("no name") << ""
                                 << "R-17"
                                 << "R-17" + due;
    }
    void anInvoiceRowNamesItsStudent() {
        QFETCH(QString, name);
        QFETCH(QString, number);
        QFETCH(QString, subtitle);
        Json record = invoice("INV-1", "1500.00");
        record["student_name"] = name.toStdString();
        record["student_number"] = number.toStdString();
        FeeInvoiceListModel model;
        // The model is filled directly, with no page or backend: the subtitle is made from the
        // record alone.
        model.setInvoices({FeeInvoiceModel::fromJson(record)});
        QCOMPARE(model.index(0).data(kFeeRowContentRole).value<FeeRowContent>().subtitle, subtitle);
    }

    // In the smallest window (the page's room beside the shell's sidebar at 1024x680) every row of
    // a list has the one layout the list's longest texts call for: a long name does not put one
    // row's balance under its name or drop one row's badge, and a row without "Pay" keeps "Details"
    // where the others have it.
    void rowsOfOneListShareOneLayout_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("title");  // what each row's title starts with
        QTest::addColumn<QString>("figure"); // what each row's balance starts with
        QTest::newRow("invoices") << int(FeesPage::InvoicesTab) << "INV-2026-"
                                  << "Bal: PKR";
        QTest::newRow("cashier's queue") << int(FeesPage::CollectFeeTab) << ""
                                         << "PKR";
    }
    void rowsOfOneListShareOneLayout() {
        QFETCH(int, tab);
        QFETCH(QString, title);
        QFETCH(QString, figure);
        FeesFixture f;
        f.window->resize(780, 570);
        // Builds rows with numbers as long as real ones: id 1 gives "INV-2026-100001" and
        // "ADM-2026-4001". The id and the total go out as JSON numbers here, where `invoice`
        // writes strings, so this test also needs both forms to be read.
        const auto record = [](int id, const std::string& name, const std::string& balance,
                               const char* status) {
            Json row = invoice("INV-2026-" + std::to_string(100000 + id), balance, status);
            row["id"] = 9000 + id;
            row["student_name"] = name;
            row["student_number"] = "ADM-2026-" + std::to_string(4000 + id);
            row["total_amount"] = 4567890.0;
            return row;
        };
        // The rows differ in what could upset a shared layout: a short name, a very long name with
        // a seven-digit balance, a paid invoice without "Pay", and a small overdue sum. The paid
        // one is not due for collection, so the cashier's queue is left with three rows, which is
        // why the check below asks for at least three.
        f.backend.on(
            "GET", kInvoices,
            answer(Json::array(
                {record(1, "Sara Khan", "1500.00", "ISSUED"),
                 record(2, "Muhammad Abdullah Rehman-Siddiqui Al-Hashimi", "4567890.00", "PARTIALLY_PAID"),
                 record(3, "Omar Ali", "0.00", "PAID"), record(4, "Zoe Ahmed", "25.50", "OVERDUE")})));
        FeesPage* page = f.openPage();
        page->tabs()->setCurrentIndex(tab);
        // Bringing the queue to the front starts another read of the invoices. The rows must be
        // back before they are measured.
        f.settle(page);
        QListView* list =
            tab == FeesPage::InvoicesTab ? page->invoicesTab()->list() : page->collectTab()->queue();
        QTRY_VERIFY(list->isVisible());
        // Gives pending layout work its turn, so the row rectangles read below are the final ones.
        QCoreApplication::processEvents();
        const int rows = list->model()->rowCount();
        QVERIFY(rows >= 3);
        QList<QRectF> titles;
        QList<QRectF> balances;
        for (int row = 0; row < rows; ++row) {
            const QString name =
                list->model()->index(row, 0).data(kFeeRowContentRole).value<FeeRowContent>().title;
            // Invoice titles share the prefix "INV-2026-". In the queue each title differs, so its
            // first three letters are searched for: a long name cut short to fit is still found by
            // its beginning.
            titles << paintedIn(list, row, title.isEmpty() ? name.left(3) : title);
            balances << paintedIn(list, row, figure);
            // An empty rectangle means the text was not painted at all. Without this check, two
            // rows that both lack a balance would compare as equal.
            QVERIFY2(!titles.last().isEmpty() && !balances.last().isEmpty(), qPrintable(name));
        }
        // The balances line up at one edge: the right of a column beside the texts, or the left of
        // a line under them.
        bool sameLeft = true;
        // Balances differ in width, so a left-aligned set agrees on the left edge and a
        // right-aligned set on the right. Both flags start true and drop at the first row that
        // differs from row 0; one of them has to survive.
        bool sameRight = true;
        for (int row = 1; row < rows; ++row) {
            QCOMPARE(titles.at(row).left(), titles.first().left());
            QCOMPARE(balances.at(row).top(), balances.first().top());
            sameLeft = sameLeft && balances.at(row).left() == balances.first().left();
            sameRight = sameRight && balances.at(row).right() == balances.first().right();
        }
        QVERIFY(sameLeft || sameRight);
        if (tab == FeesPage::InvoicesTab) {
            // Row 2 is the paid invoice and row 0 an owed one, so this compares a row without
            // "Pay" to a row with it.
            const QRect paid = page->invoicesTab()->buttonRect(2, FeeInvoiceListModel::kDetailsButton);
            const QRect owed = page->invoicesTab()->buttonRect(0, FeeInvoiceListModel::kDetailsButton);
            QCOMPARE(paid.left(), owed.left());
        }
    }

    // Each row gives two actions that both read the invoices, the delay of each answer in
    // milliseconds and the status of the first answer. The second answer is a good one each time,
    // and its list is the one the page must end with.
    void staleAnswersAreDropped_data() {
        QTest::addColumn<Trigger>("first");
        QTest::addColumn<Trigger>("second");
        QTest::addColumn<int>("firstDelay");
        QTest::addColumn<int>("secondDelay");
        QTest::addColumn<int>("firstStatus");
        // Typing sends its request after the search pause, while the filter and Refresh start a
        // read at once. The test therefore waits for the first request to arrive before it runs
        // the second action.
        const Trigger search = [](FeesPage* page) {
            QTest::keyClicks(page->invoicesTab()->searchField(), QStringLiteral("sara"));
        };
        const Trigger filter = [](FeesPage* page) {
            QTest::keyClick(page->invoicesTab()->filter(), Qt::Key_Down);
        };
        const Trigger refresh = [](FeesPage* page) {
            QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
        };
        // Here the older answer is held for 600 ms and the newer one comes at once, so the old
        // list arrives when the new one is already shown and must not replace it.
        QTest::newRow("search then filter, search answers last") << search << filter << 600 << 0 << 200;
        // The other order: the older answer arrives after 250 ms while the newer is still 600 ms
        // away. It must neither be shown nor end the reading state.
        QTest::newRow("search then filter, search answers first") << search << filter << 250 << 600 << 200;
        // The older read fails with 500 after the newer has succeeded. The failure belongs to a
        // read nobody waits for any more, so the list must still count as current.
        QTest::newRow("failure after a newer load") << search << filter << 400 << 0 << 500;
        QTest::newRow("Refresh twice") << refresh << refresh << 500 << 0 << 200;
    }
    void staleAnswersAreDropped() {
        QFETCH(Trigger, first);
        QFETCH(Trigger, second);
        QFETCH(int, firstDelay);
        QFETCH(int, secondDelay);
        QFETCH(int, firstStatus);
        FeesFixture f;
        FeesPage* page = f.openPage();
        QStringList shown;
        // Notes the invoices each time a read ends. A stale list that was shown for a moment and
        // then replaced would leave an extra entry, which a look at the final list alone would
        // miss.
        QObject::connect(page->reads().invoices(), &ReadStatus::changed, page, [page, &shown] {
            if (!page->reads().invoices()->isReading())
                shown << numbersOf(invoicesOf(page)).join(',');
        });
        // Makes a route that tells the two requests apart by their order of arrival. The inner
        // function is called long after this one has returned, so it copies the two lists and the
        // delays instead of referring to them.
        const auto route = [firstDelay, secondDelay, firstStatus](const Json& older, const Json& newer) {
            return [=](const RecordedRequest& request) {
                if (request.arrival == 0) {
                    FakeResponse response = answer(older, std::chrono::milliseconds(firstDelay));
                    response.status = firstStatus;
                    return response;
                }
                return answer(newer, std::chrono::milliseconds(secondDelay));
            };
        };
        // Set after the page has opened, so the first load used the fixture's lists and the next
        // request is the one that counts as the older.
        f.backend.on("GET", kInvoices,
                     route(Json::array({invoice("OLD", "1.00")}), Json::array({invoice("NEW", "2.00")})));
        // Used by the "Refresh twice" row, since Refresh reads the payments too. Their older
        // answer is delayed in the same way, so the payments have to drop it as well.
        f.backend.on("GET", kPayments, [firstDelay](const RecordedRequest& request) {
            const bool older = request.arrival == 0;
            return answer(Json::array({payment(older ? "OLD" : "NEW")}),
                          std::chrono::milliseconds(older ? firstDelay : 0));
        });
        f.backend.clearRequests();
        // Created before the first action, so no answer can arrive uncounted.
        const AnswersTaken taken(f.client);

        first(page);
        // The older request must have reached the backend before the second action. If the filter
        // changed during the search pause, there might be one request instead of two and nothing
        // stale to drop.
        QTRY_COMPARE(f.backend.count("GET", kInvoices), 1);
        // A refresh also reads the reports: let the older payment read arrive first.
        if (page->reads().payments()->isReading())
            QTRY_COMPARE(f.backend.count("GET", kPayments), 1);
        second(page);
        QTRY_COMPARE(f.backend.count("GET", kInvoices), 2);
        QTRY_VERIFY(!page->reads().invoices()->isReading());
        // Every answer asked for is in, the older ones too.
        QTRY_VERIFY_WITH_TIMEOUT(taken.to(kInvoices) >= f.backend.count("GET", kInvoices) &&
                                     taken.to(kPayments) >= f.backend.count("GET", kPayments),
                                 kLoadedMachineWaitMs);
        // An answer that has arrived may still have events queued. They get their turn here, so a
        // late change to the list would be seen by the checks below.
        QVERIFY(postedEventsDelivered());
        QCOMPARE(numbersOf(invoicesOf(page)), QStringList{"NEW"});
        // Exactly one finished read was seen, and it showed the newer list.
        QCOMPARE(shown, QStringList{"NEW"});
        QVERIFY(page->reads().invoices()->isCurrent());
        // Searching or filtering invoices sends no payments request, so the count is 2 just for
        // the two refreshes.
        if (f.backend.count("GET", kPayments) == 2) {
            QTRY_VERIFY(!page->reads().payments()->isReading());
            QCOMPARE(paymentsOf(page).first().paymentNumber, QStringLiteral("NEW"));
        }
    }

    // Follows one search field through typing, the pause, and clearing, and then checks that the
    // payments tab has a search and filter of its own which do not touch the invoices.
    void searchWaitsForThePauseAndClearLoadsAtOnce() {
        FeesFixture f;
        FeesPage* page = f.openPage();
        f.backend.clearRequests();
        FeeInvoicesTab* tab = page->invoicesTab();
        // The text is typed in three steps to give " sara ", with a space at each end. One request
        // with "sara" must come of it: the steps share one pause, and the spaces are trimmed.
        QTest::keyClicks(tab->searchField(), QStringLiteral(" sar"));
        QTest::keyClick(tab->searchField(), Qt::Key_A);
        QTest::keyClick(tab->searchField(), Qt::Key_Space);
        QVERIFY(postedEventsDelivered());
        QCOMPARE(f.backend.count("GET", kInvoices), 0); // not at once
        QTRY_COMPARE(f.backend.count("GET", kInvoices), 1);
        QCOMPARE(f.backend.requestsTo("GET", kInvoices).first().queryValue("search"), QStringLiteral("sara"));
        QVERIFY(tab->clearAction()->isVisible());
        // The search's own read has to end before the requests are cleared, or it could be
        // mistaken for the one that clearing starts.
        f.settle(page);

        // Clearing: a search typed just before is dropped; one request at once, without "search".
        f.backend.clearRequests();
        // Starts a new pause with "sarax" or similar pending. Clearing must cancel it, or a second
        // request would follow 150 ms later.
        QTest::keyClick(tab->searchField(), Qt::Key_X);
        tab->clearAction()->trigger();
        // True straight after the trigger, with no event loop in between: clearing starts the read
        // itself and does not go through the pause.
        QVERIFY(page->reads().invoices()->isReading());
        QVERIFY(tab->searchField()->text().isEmpty());
        QVERIFY(!tab->clearAction()->isVisible());
        QTRY_COMPARE(f.backend.count("GET", kInvoices), 1);
        // Waits as long as a search left pending would need to fire, so that the count of one
        // below means the pause was really cancelled.
        QVERIFY(periodPassed(kSearchDelay));
        QCOMPARE(SentBeforeALaterRequest(f.backend, f.client).count("GET", kInvoices), 1);
        QCOMPARE(f.searches(kInvoices), 0);

        // Payments keep their own search and filter.
        f.backend.clearRequests();
        QTest::keyClicks(page->paymentsTab()->searchField(), QStringLiteral("PAY-1 "));
        QTRY_COMPARE(f.backend.count("GET", kPayments), 1);
        QCOMPARE(f.backend.requestsTo("GET", kPayments).first().queryValue("search"),
                 QStringLiteral("PAY-1"));
        page->paymentsTab()->filter()->setFocus();
        // The End key selects the last entry of the method filter, which is sent to the server as
        // "ONLINE".
        QTest::keyClick(page->paymentsTab()->filter(), Qt::Key_End);
        QTRY_COMPARE(f.backend.count("GET", kPayments), 2);
        QCOMPARE(f.backend.requestsTo("GET", kPayments).last().queryValue("payment_method"),
                 QStringLiteral("ONLINE"));
        // Nothing was asked of the invoices since the last clearing, although the payments were
        // searched and filtered.
        QCOMPARE(f.backend.count("GET", kInvoices), 0);
    }

    // Both search fields have a pause running when the page goes. Their timers must end with the
    // page and not send a request, or touch the deleted page, later.
    void leavingWithASearchPendingSendsNothing() {
        FeesFixture f;
        FeesPage* page = f.openPage();
        f.backend.clearRequests();
        QTest::keyClicks(page->invoicesTab()->searchField(), QStringLiteral("sara"));
        QTest::keyClicks(page->paymentsTab()->searchField(), QStringLiteral("PAY"));
        // Deleting a child widget also takes it out of its parent, so the window does not delete
        // it a second time.
        delete page;
        // Counting right after the delete would pass even if a search was still to come, so the
        // full pause goes by first.
        QVERIFY(periodPassed(kSearchDelay));
        // The first load's report reads may still arrive; no list is read again.
        const SentBeforeALaterRequest sentSoFar(f.backend, f.client);
        QCOMPARE(sentSoFar.count("GET", kInvoices), 0);
        QCOMPARE(sentSoFar.count("GET", kPayments), 0);
    }

    // Checks which lists a tab change reads: the invoices and collection tabs read the invoices,
    // the payments tab reads the payments, and the other two read neither.
    void tabChangesLoadTheirTab() {
        FeesFixture f;
        FeesPage* page = f.openPage();
        QTabBar* bar = page->tabs()->tabBar();
        // Clicks the tab itself instead of setting the index, because one step clicks the tab
        // already in front, which must start nothing.
        const auto click = [bar](int index) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        };
        // Each step holds the tab, then the expected invoice reads and payment reads. The steps
        // build on one another: the page opens on the invoices, so the last step reads them again
        // just because the steps before it have led away.
        const QList<std::tuple<int, int, int>> steps = {
            {FeesPage::PaymentsTab, 0, 1},   {FeesPage::PaymentsTab, 0, 0}, // the tab already shown: nothing
            {FeesPage::CollectFeeTab, 1, 0}, {FeesPage::ReceivablesTab, 0, 0},
            {FeesPage::ReportsTab, 0, 0},    {FeesPage::InvoicesTab, 1, 0},
        };
        for (const auto& [tab, invoices, payments] : steps) {
            // A read left over from the step before must end before the requests are cleared, or
            // it would be counted for this step.
            f.settle(page);
            f.backend.clearRequests();
            click(tab);
            QCOMPARE(page->tabs()->currentIndex(), tab);
            QCOMPARE(SentBeforeALaterRequest(f.backend, f.client).count("GET", kInvoices), invoices);
            QCOMPARE(f.backend.count("GET", kPayments), payments);
        }
    }

    // A large list is read into rows on a worker; only the finished rows reach the tab's model, on
    // the UI thread, and a page closed while they are made is left alone.
    void largeListsAreMadeOffTheUiThread() {
        // Eight thousand invoices make the conversion into rows long enough for the second half of
        // the test to find a worker busy with it.
        FeesFixture f;
        Json many = Json::array();
        for (int i = 0; i < 8000; ++i)
            many.push_back(invoice("INV-" + std::to_string(i), "10.00"));
        f.backend.on("GET", kInvoices, answer(many));
        // Built by hand instead of with `openPage`, which returns after the first load: the
        // connection below must be there before the event loop brings in the first answer.
        auto* page = new FeesPage(kSearchDelay, f.window.get());
        QList<QThread*> swaps;
        // A direct connection runs the function in the thread that emits the signal, so the thread
        // noted is the one that reset the model. With the default kind, a signal from a worker
        // would be queued to the page's thread and the mistake would go unseen.
        QObject::connect(
            page->invoicesTab()->model(), &QAbstractItemModel::modelReset, page,
            [&swaps] { swaps << QThread::currentThread(); }, Qt::DirectConnection);
        page->show();
        f.settle(page, 60000); // thousands of rows take a while in the sanitized build on a busy machine
        QCOMPARE(page->invoicesTab()->model()->rowCount(), 8000);
        // Without this, a model that was never reset would leave the loop below with nothing to
        // check.
        QVERIFY(!swaps.isEmpty());
        for (QThread* thread : swaps)
            QCOMPARE(thread, QThread::currentThread());

        // This page is never shown; it is there to be closed in the middle of its first load. The
        // QPointer turns null when the page is gone.
        QPointer<FeesPage> closing = new FeesPage(kSearchDelay, f.window.get());
        QThreadPool* workers = QThreadPool::globalInstance();
        // A busy pool shows that the answer has arrived and its rows are being made. Deleting the
        // page sooner would test just an unanswered request.
        QVERIFY(QTest::qWaitFor([workers] { return workers->activeThreadCount() > 0; }, kLoadedMachineWaitMs));
        delete closing;
        // The worker finishes after its page is gone, and whatever it posts is then delivered. A
        // result that still reached for the page would fail here and not in some later test.
        workers->waitForDone();
        QVERIFY(postedEventsDelivered());
        QVERIFY(!closing);
    }

    // A failed read is told once, where its rows would be, named for what happened; another list's
    // read neither tells it nor clears it, and a good read takes it away.
    void aFailureIsToldOnceWhereItsRowsWouldBe() {
        // One page is taken through failure, recovery and failure with rows already shown, so the
        // order of the route changes matters: each tab change or Refresh reads whatever the routes
        // hold at that moment.
        FeesFixture f;
        f.backend.on("GET", kInvoices, FakeResponse::json(500, R"({"detail":"Internal server error"})"));
        FeesPage* page = f.openPage();
        ListStateView* invoices = page->invoicesTab()->listState();
        QCOMPARE(invoices->shownPage(), invoices->failedPage()); // not the empty text
        // The server did answer, with an error. The kind must say so, and the text must not speak
        // of a server that could not be reached.
        QCOMPARE(page->reads().invoices()->failure()->kind, ReadFailureKind::ErrorAnswer);
        QVERIFY2(!invoices->failureReason().contains(QLatin1String("reach")),
                 qPrintable(invoices->failureReason()));
        // One message for the failure: the list's own, with its Retry.
        const auto shownRetries = [page] {
            // Counts across the whole page, but leaves out buttons on tabs that are not in front.
            // A second message for the same failure, outside the list, would make the count two.
            int shown = 0;
            for (const QPushButton* button : page->findChildren<QPushButton*>()) {
                if (button->text() == QLatin1String("Retry") && button->isVisibleTo(page))
                    ++shown;
            }
            return shown;
        };
        QCOMPARE(shownRetries(), 1);

        // Only payments succeed: the invoices still say they failed.
        page->tabs()->setCurrentIndex(FeesPage::PaymentsTab);
        f.settle(page);
        QCOMPARE(paymentsOf(page).size(), qsizetype(2));
        // The payments were read well in the meantime, and the invoices' failure is still held by
        // their own list. No Retry is visible because that list is on another tab.
        QCOMPARE(invoices->state(), ListStateView::State::Failed);
        QCOMPARE(shownRetries(), 0);

        // A failed payment load keeps its rows under its own notice; the invoices' Retry that
        // succeeds takes theirs away.
        f.backend.on("GET", kInvoices, answer(Json::array({invoice("INV-9", "5.00")})));
        // From here the two lists change places: invoices succeed and payments fail. Returning to
        // the invoices tab reads the invoices again, and that good read takes their failure away.
        f.backend.on("GET", kPayments, FakeResponse::json(500, "{}"));
        page->tabs()->setCurrentIndex(FeesPage::InvoicesTab);
        f.settle(page);
        QCOMPARE(invoices->state(), ListStateView::State::Loaded);
        QVERIFY(!page->reads().invoices()->failure());
        // Refresh reads both lists at once, so one good and one failed answer arrive for the same
        // click. Each list has to take its own result.
        QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
        f.settle(page);
        QCOMPARE(numbersOf(invoicesOf(page)), QStringList{"INV-9"});
        QCOMPARE(paymentsOf(page).size(), qsizetype(2));
        ListStateView* payments = page->paymentsTab()->listState();
        page->tabs()->setCurrentIndex(FeesPage::PaymentsTab);
        f.settle(page);
        // A list that has rows from an earlier read stays on its rows page with a notice above
        // them; the full failure page is for a list that has never been read.
        QCOMPARE(payments->shownPage(), payments->rowsPage());
        QVERIFY(payments->staleNotice()->isVisibleTo(page));
        QCOMPARE(shownRetries(), 1);

        // A failed invoice load (the reload after a payment, say) keeps the invoices on screen.
        f.backend.on("GET", kInvoices, FakeResponse::json(503, "{}"));
        page->tabs()->setCurrentIndex(FeesPage::InvoicesTab);
        f.settle(page);
        // The same rule for the invoices: INV-9 from the last good read stays although the newest
        // answer is a 503.
        QVERIFY(invoices->staleNotice()->isVisibleTo(page));
        QCOMPARE(numbersOf(invoicesOf(page)), QStringList{"INV-9"});
    }

    // Lists that could not be read say so on every tab, with a Retry that reads again; none reads as
    // empty, all paid or "0 Pending".
    void unreadListsAreNeverShownAsEmpty_data() {
        // The two rows are different failures, an error answer and no answer at all. The second
        // also uses a smaller window, where the message and its Retry still have to be visible.
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QSize>("size");
        QTest::newRow("answering 500") << false << QSize(1280, 800);
        QTest::newRow("server stopped, 1024x680") << true << QSize(1024, 680);
    }
    void unreadListsAreNeverShownAsEmpty() {
        QFETCH(bool, stopped);
        QFETCH(QSize, size);
        FeesFixture f;
        f.window->resize(size);
        // Done before the page opens, so no list has ever been read and there are no older rows to
        // fall back on.
        if (stopped) {
            f.makeServerUnreachable();
        } else {
            f.backend.on("GET", kInvoices, FakeResponse::json(500, R"({"detail":"Internal server error"})"));
            f.backend.on("GET", kPayments, FakeResponse::json(500, R"({"detail":"Internal server error"})"));
        }
        FeesPage* page = f.openPage();
        for (const auto& [tab, list] : listsOf(page)) {
            // Changing to a tab can start a read, which fails again here. The state is checked
            // after that read, not in the middle of it.
            page->tabs()->setCurrentIndex(tab);
            f.settle(page);
            QCOMPARE(list->shownPage(), list->failedPage());
            QVERIFY(!list->failedPage()->message().isEmpty());
            QVERIFY(list->failedPage()->retryButton()->isVisibleTo(page));
            // An unread list has no count. That is not the same as a count of zero, which would
            // claim that nothing is owed.
            QVERIFY(!list->knownCount());
            for (const QString& text : shownLabels(page))
                QVERIFY2(!kNothingThere.contains(text), qPrintable(text));
        }
        // The dash stands where the number would be, since "0 Pending" would be a claim about
        // invoices nobody has read.
        QCOMPARE(page->collectTab()->pendingChip()->text(), QStringLiteral("\u2014 Pending"));

        // Retry reads again, and the rows of a good read are shown as current.
        page->tabs()->setCurrentIndex(FeesPage::CollectFeeTab);
        f.settle(page);
        ListStateView* queue = page->collectTab()->listState();
        QCOMPARE(queue->shownPage(), queue->failedPage());
        // Points the client at the fake backend again. The row with the stopped server needs this
        // before any Retry can succeed.
        f.client.updateBaseUrl(f.backend.url("/api/v1"));
        f.backend.on("GET", kInvoices,
                     answer(Json::array({invoice("INV-1", "1500.00"), invoice("INV-2", "0.00", "PAID")})));
        // Taken just before the click, because opening the page and changing tabs have already
        // asked for invoices. Retry must add exactly one request.
        const int reads = f.backend.count("GET", kInvoices);
        QTest::mouseClick(queue->failedPage()->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(queue->state(), ListStateView::State::Loaded);
        QCOMPARE(f.backend.count("GET", kInvoices), reads + 1);
        // INV-2 is paid, so one of the two invoices waits for collection.
        QCOMPARE(page->collectTab()->pendingChip()->text(), QStringLiteral("1 Pending"));
        QCOMPARE(queue->shownPage(), queue->rowsPage());
        // The queue's Retry also brings the invoices tab back: both draw on the same read, so one
        // request is enough for the two lists.
        QCOMPARE(page->invoicesTab()->listState()->state(), ListStateView::State::Loaded);
    }

    // A failed reload keeps the rows of the last good read under a notice that they are not current,
    // and the count drawn from them is unknown until a read succeeds again.
    void aFailedReloadKeepsTheRowsNotCurrent() {
        // Differs from the unread lists above in that a good read comes first, so there are rows
        // to keep when the reload fails.
        FeesFixture f;
        f.window->resize(1024, 680);
        FeesPage* page = f.openPage();
        QCOMPARE(page->collectTab()->pendingChip()->text(), QStringLiteral("1 Pending"));
        f.backend.on("GET", kInvoices, FakeResponse::json(500, "{}"));
        f.backend.on("GET", kPayments, FakeResponse::json(503, "{}"));
        QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
        f.settle(page);
        for (const auto& [tab, list] : listsOf(page)) {
            page->tabs()->setCurrentIndex(tab);
            f.settle(page);
            QCOMPARE(list->shownPage(), list->rowsPage());
            QVERIFY(list->staleNotice()->isVisibleTo(page));
            // The rows are still there to be counted, but the count is withheld, as it may no
            // longer be true.
            QVERIFY(!list->knownCount());
        }
        QCOMPARE(page->invoicesTab()->list()->model()->rowCount(), 2);
        QCOMPARE(page->paymentsTab()->list()->model()->rowCount(), 2);
        // One row of two, as before the failure: the queue still leaves out the paid invoice.
        QCOMPARE(page->collectTab()->model()->rowCount(), 1);
        QCOMPARE(page->collectTab()->pendingChip()->text(), QStringLiteral("\u2014 Pending"));

        // The notice's Retry reads again; a good read is current once more.
        f.backend.on("GET", kInvoices,
                     answer(Json::array({invoice("INV-3", "700.00"), invoice("INV-4", "9.00")})));
        ListStateView* queue = page->collectTab()->listState();
        auto* retry = queue->staleNotice()->findChild<QPushButton*>();
        QVERIFY(retry);
        page->tabs()->setCurrentIndex(FeesPage::CollectFeeTab);
        f.settle(page);
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(page->collectTab()->pendingChip()->text(), QStringLiteral("2 Pending"));
        QVERIFY(!queue->staleNotice()->isVisibleTo(page));
        QCOMPARE(numbersOf(invoicesOf(page)), (QStringList{"INV-3", "INV-4"}));
    }

    // The dialog and both documents give the admission number the invoice carries, else the one of
    // the student record, and the record's class; never the student number in their place. A
    // student record that cannot be read leaves them as unknown.
    void invoiceDetailsPrintTheSignedInSchool_data() {
        // Each row names the print button to press, the title and file name of the preview, where
        // the admission number comes from, and what the dialog and the paper must show.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("admission"); // as the invoice sends it; empty: left out
        QTest::addColumn<bool>("recordRead");   // whether the student record answers
        QTest::addColumn<QString>("shownAdmission");
        QTest::addColumn<QString>("shownClass");
        QTest::newRow("A4 invoice") << "printInvoice"
                                    << "Fee Invoice #INV-1"
                                    << "Invoice_INV-1.pdf"
                                    << "ADM-00020" << true << "ADM-00020"
                                    << "Grade 7 (B)";
        QTest::newRow("bank challan") << "printChallan"
                                      << "Fee Challan Voucher #INV-1"
                                      << "Challan_INV-1.pdf"
                                      << "ADM-00020" << true << "ADM-00020"
                                      << "Grade 7 (B)";
        // The invoice carries no admission number here, so the student record's "ADM-77" is used.
        // In the rows above, the invoice's own "ADM-00020" wins although the record has a
        // different one.
        QTest::newRow("bank challan, admission number from the record") << "printChallan"
                                                                        << "Fee Challan Voucher #INV-1"
                                                                        << "Challan_INV-1.pdf"
                                                                        << "" << true << "ADM-77"
                                                                        << "Grade 7 (B)";
        QTest::newRow("A4 invoice, record not read") << "printInvoice"
                                                     << "Fee Invoice #INV-1"
                                                     << "Invoice_INV-1.pdf"
                                                     << "" << false << "\u2014"
                                                     << "\u2014";
    }
    void invoiceDetailsPrintTheSignedInSchool() {
        QFETCH(QString, button);
        QFETCH(QString, title);
        QFETCH(QString, fileName);
        QFETCH(QString, admission);
        QFETCH(bool, recordRead);
        QFETCH(QString, shownAdmission);
        QFETCH(QString, shownClass);
        FeesFixture f;
        // Registered here and not in the fixture, because this test also answers the student
        // record that the dialog looks up.
        f.provide<StudentRemoteRepository>();
        Json listed = invoice("INV-1", "1500.00");
        // The link to the record: student 20 is asked for at "/api/v1/students/20/". Without it
        // there would be nothing to look the class up by.
        listed["student"] = 20;
        if (!admission.isEmpty())
            listed["admission_number"] = admission.toStdString();
        f.backend.on("GET", kInvoices, answer(Json::array({listed})));
        // A single invoice is read from its own path, so the list and that path must carry the
        // same record for the dialog and the paper to agree.
        f.backend.on("GET", kInvoices + "id-INV-1/", answer(listed));
        if (recordRead)
            f.backend.on("GET", "/api/v1/students/20/",
                         answer(Json{{"id", 20},
                                     {"first_name", "Sara"},
                                     {"last_name", "Khan"},
                                     {"student_number", "R-17"},
                                     {"admission_number", "ADM-77"},
                                     {"current_class", "Grade 7"},
                                     {"section_name", "B"}}));
        // `platform()` gives a reference to settings that all previews share, so a copy is kept
        // and put back once the PDF has been caught. The replacement `share` refers to the local
        // `shared`, so it must not stay in place after the test ends.
        const PrintPreviewDialog::Platform saved = PrintPreviewDialog::platform();
        QByteArray shared;
        PrintPreviewDialog::platform().canShare = true;
        PrintPreviewDialog::platform().share = [&shared](const QByteArray& bytes, const QString&) {
            shared = bytes;
        };
        FeesPage* page = f.openPage();
        FeeInvoicesTab* tab = page->invoicesTab();
        clickRowButton(tab->list(), tab->buttonRect(0, FeeInvoiceListModel::kDetailsButton));
        auto* details = qobject_cast<InvoiceDetailsDialog*>(OverlayDialog::openDialog(page));
        QVERIFY(details);
        QCOMPARE(details->findChild<QLabel*>("value:Due Date")->text(), QStringLiteral("20-Mar-2025"));
        // The dialog opens with what the list knows and fills in the rest when the student record
        // has been answered or has failed, so these two values are waited for.
        QTRY_COMPARE(details->findChild<QLabel*>("value:Admission Number")->text(), shownAdmission);
        QTRY_COMPARE(details->findChild<QLabel*>("value:Class & Section")->text(), shownClass);
        QCOMPARE(details->findChild<QLabel*>("value:Student Roll #")->text(), QStringLiteral("R-17"));
        // Row 0 of the table holds the headings, so row 1 is the first invoice line. Column 1 is
        // its description and column 3 its final amount.
        QCOMPARE(details->lineTable()->item(1, 1)->text(),
                 QString()); // the empty description stays empty here
        QCOMPARE(details->lineTable()->item(1, 3)->text(), QStringLiteral("PKR 1,500.00"));
        QVERIFY(details->findChild<QPushButton*>("collectPaymentNow")); // the invoice still owes
        QTest::mouseClick(details->findChild<QPushButton*>(button), Qt::LeftButton);
        // Printing closes the details within the click, before the preview is looked for.
        QVERIFY(details->isFinished());

        auto* preview = f.window->findChild<PrintPreviewDialog*>();
        QVERIFY(preview);
        QCOMPARE(preview->windowTitle(), title);
        QCOMPARE(preview->fileName(), fileName);
        // The document is made after the preview opens. Sharing it sooner would leave no PDF to
        // examine.
        QTRY_COMPARE(preview->state(), PrintPreviewDialog::State::Ready);
        // Passes the finished PDF to the replaced `share`, which puts its bytes into `shared` for
        // the probe.
        QTest::mouseClick(preview->findChild<QPushButton*>("printPreviewShare"), Qt::LeftButton);
        PrintPreviewDialog::platform() = saved;
        const PdfProbe probe(shared);
        QVERIFY(probe.isValid());
        const QString text = probe.allText();
        QVERIFY2(text.contains("North School"), qPrintable(text));
        QVERIFY(text.contains("Tuition Fee")); // the category stands in for the empty description
        // Texts that no answer of the backend contains: names, a term and bank details. A paper
        // that prints one of them has filled a gap with something the school never gave.
        for (const char* madeUp :
             {"Vantora", "Main Campus", "Standard Academic Term", "Bank:", "IBAN", "A/C"})
            QVERIFY2(!text.contains(QLatin1String(madeUp)), madeUp);
        QCOMPARE(text.contains("late fee surcharge"), button == "printChallan");
        // The challan carries the same details three times, the A4 invoice once. Counting the
        // admission number catches a copy that was left without it.
        const int copies = button == "printChallan" ? 3 : 1;
        QCOMPARE(probe.count(shownAdmission), copies);
        // Left out when the record was not read, since the expected class is then the same dash as
        // the expected admission number and a count could not tell them apart.
        if (recordRead)
            QCOMPARE(probe.count(shownClass), copies);
        // The roll number is shown in the dialog under its own label but must not turn up on
        // paper, where it could pass for an admission number.
        QVERIFY2(!text.contains("R-17"), qPrintable(text));
        preview->reject();
    }

    // An invoice cancelled or settled after the list was read: its details stop offering collection,
    // and its papers print the mark with nothing payable, read again when printed.
    void anInvoiceCancelledSinceItWasListedPrintsAsSuch_data() {
        // Each row gives the status and balance that the server reports by the time the details
        // open, and the mark the papers must carry. The cancelled invoice still reports 1500.00,
        // so the mark has to follow the status and not just a zero balance.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("mark");
        QTest::newRow("cancelled") << "CANCELLED"
                                   << "1500.00" << QString::fromUtf16(u"CANCELLED \u2014 NOT PAYABLE");
        QTest::newRow("paid") << "PAID"
                              << "0.00" << QString::fromUtf16(u"PAID \u2014 NOTHING PAYABLE");
    }
    void anInvoiceCancelledSinceItWasListedPrintsAsSuch() {
        QFETCH(QString, status);
        QFETCH(QString, balance);
        QFETCH(QString, mark);
        FeesFixture f;
        // The list and the single invoice disagree on purpose: the list still says ISSUED with
        // 1500.00 owed, while the invoice's own path gives the newer state.
        f.backend.on("GET", kInvoices, answer(Json::array({invoice("INV-1", "1500.00")})));
        f.backend.on("GET", kInvoices + "id-INV-1/",
                     answer(invoice("INV-1", balance.toStdString(), status.toStdString())));
        const PrintPreviewDialog::Platform saved = PrintPreviewDialog::platform();
        QByteArray shared;
        PrintPreviewDialog::platform().canShare = true;
        PrintPreviewDialog::platform().share = [&shared](const QByteArray& bytes, const QString&) {
            shared = bytes;
        };
        FeesPage* page = f.openPage();
        FeeInvoicesTab* tab = page->invoicesTab();
        clickRowButton(tab->list(), tab->buttonRect(0, FeeInvoiceListModel::kDetailsButton));
        auto* details = qobject_cast<InvoiceDetailsDialog*>(OverlayDialog::openDialog(page));
        QVERIFY(details);
        // The listed invoice is owed, so the button can be there at first. It goes when the fresh
        // record arrives, hence the wait.
        QTRY_VERIFY(!details->findChild<QPushButton*>("collectPaymentNow")->isVisibleTo(details));
        QVERIFY(details->findChild<QLabel*>("value:Outstanding Balance Due:")
                    ->text()
                    .startsWith("Nothing payable"));
        QTest::mouseClick(details->findChild<QPushButton*>("printChallan"), Qt::LeftButton);
        auto* preview = f.window->findChild<PrintPreviewDialog*>();
        QVERIFY(preview);
        QTRY_COMPARE(preview->state(), PrintPreviewDialog::State::Ready);
        QTest::mouseClick(preview->findChild<QPushButton*>("printPreviewShare"), Qt::LeftButton);
        PrintPreviewDialog::platform() = saved;
        const PdfProbe probe(shared);
        // One mark on each of the challan's three copies; a single copy without it could still be
        // taken to a bank.
        QCOMPARE(probe.count(mark), 3);
        // Neither the total nor the old balance may be printed as a sum, and the surcharge text
        // has no place where nothing is payable.
        QVERIFY(!probe.allText().contains("PKR 1,500"));
        QVERIFY(!probe.allText().contains("late fee surcharge"));
        preview->reject();
    }

    // The invoice's line table takes the theme's ground, lines and header band: its labels and
    // amounts read in either theme.
    void invoiceLinesReadInEitherTheme_data() { addThemeRows(); }
    void invoiceLinesReadInEitherTheme() {
        QFETCH(bool, dark);
        // Set before any widget is made, so that page and dialog are built in this theme. As it is
        // declared before the fixture, it is also destroyed after it, and the theme stays in force
        // for as long as the widgets exist.
        const ThemeScope themed(dark);
        FeesFixture f;
        FeesPage* page = f.openPage();
        // Opens the dialog through the page's own method; which button leads there is covered by
        // other tests.
        page->showInvoiceDetails(invoicesOf(page).first());
        auto* details = qobject_cast<InvoiceDetailsDialog*>(OverlayDialog::openDialog(page));
        QVERIFY(details);
        const ThemeColors& theme = AppTheme::current();
        QTableWidget* lines = details->lineTable();
        // What a cell is drawn in: its own brush, else the table's text colour.
        const auto inkOf = [lines](const QTableWidgetItem* item) {
            const QBrush own = item->foreground();
            return own.style() == Qt::NoBrush ? lines->palette().color(QPalette::Text) : own.color();
        };
        // Each column is checked twice: its heading against the heading's own background, and the
        // first invoice line against the theme's card colour, which is the ground behind the
        // ordinary rows.
        for (int column = 0; column < lines->columnCount(); ++column) {
            QTableWidgetItem* heading = lines->item(0, column);
            const QColor band = heading->background().color();
            QVERIFY2(
                readableink::contrast(inkOf(heading), band) >= 4.5,
                qPrintable(
                    QStringLiteral("%1: %2 on %3").arg(heading->text(), inkOf(heading).name(), band.name())));
            QTableWidgetItem* amount = lines->item(1, column);
            QVERIFY2(readableink::contrast(inkOf(amount), theme.card) >= 4.5, qPrintable(amount->text()));
        }
        // The contrast alone would also pass with a band in a colour foreign to the theme, so the
        // colour itself is compared too.
        QCOMPARE(lines->item(0, 0)->background().color(), theme.appBar);
    }

    // Every status word of the fees screens in the one wording the application uses, whatever case
    // the server sent it in: a chip, a filter entry and a dialog's value read alike.
    void statusWordsReadAlikeOnEveryScreen() {
        FeesFixture f;
        // Has to come before the page opens, so that the very first read brings the mixed-case
        // words.
        backendListsEveryStatus(f);
        FeesPage* page = f.openPage();
        // Puts the chips of all rows into one flat list, row by row. A payment has two chips, its
        // method and its status, so two payments give four entries.
        const auto chipsOf = [](const QAbstractItemModel* model) {
            QStringList chips;
            for (int row = 0; row < model->rowCount(); ++row) {
                const FeeRowContent content =
                    model->index(row, 0).data(kFeeRowContentRole).value<FeeRowContent>();
                for (const FeeRowContent::Chip& chip : content.chips)
                    chips << chip.text;
            }
            return chips;
        };
        // "partially_paid" and "CANCELLED" come out in the same style, so neither the underscore
        // nor the case the server used gets through.
        QCOMPARE(chipsOf(page->invoicesTab()->list()->model()), (QStringList{"Partially paid", "Cancelled"}));
        QStringList filters;
        for (int entry = 0; entry < page->invoicesTab()->filter()->count(); ++entry)
            filters << page->invoicesTab()->filter()->itemText(entry);
        QCOMPARE(filters,
                 (QStringList{"All Statuses", "Issued", "Partially paid", "Paid", "Overdue", "Cancelled"}));
        page->showInvoiceDetails(invoicesOf(page).first());
        auto* details = qobject_cast<InvoiceDetailsDialog*>(OverlayDialog::openDialog(page));
        QVERIFY(details);
        QCOMPARE(details->findChild<QLabel*>("value:Lifecycle Status")->text(),
                 QStringLiteral("Partially paid"));
        details->reject();
        // While this dialog is still up, `openDialog` would return it in place of the payment's,
        // and the cast below would give null.
        QTRY_VERIFY(!OverlayDialog::openDialog(page));

        page->tabs()->setCurrentIndex(FeesPage::PaymentsTab);
        f.settle(page);
        QCOMPARE(chipsOf(page->paymentsTab()->list()->model()),
                 (QStringList{"Bank Transfer", "Completed", "Bank Transfer", "Voided"}));
        // Index 1 is the payment sent as "VOIDED".
        page->showPaymentDetails(paymentsOf(page).at(1));
        auto* voided = qobject_cast<PaymentDetailsDialog*>(OverlayDialog::openDialog(page));
        QVERIFY(voided);
        QCOMPARE(voided->findChild<QLabel*>("value:Audit Status")->text(), QStringLiteral("Voided"));
    }

    // Opens the voided payment, where the details must have no void button. The completed one,
    // which has it, is used in the void tests below.
    void paymentDetailsOfferVoidForCompletedOnly() {
        FeesFixture f;
        FeesPage* page = f.openPage();
        page->tabs()->setCurrentIndex(FeesPage::PaymentsTab);
        f.settle(page);
        FeePaymentsTab* tab = page->paymentsTab();
        // The receipt button of a payment row opens the payment's details, not a printed receipt;
        // printing is a further button inside the dialog.
        clickRowButton(tab->list(), tab->buttonRect(1, FeePaymentListModel::kReceiptButton));
        auto* voided = qobject_cast<PaymentDetailsDialog*>(OverlayDialog::openDialog(page));
        QVERIFY(voided);
        // The button is not created at all for a voided payment, so code that uses `voidButton()`
        // has to allow for null.
        QVERIFY(!voided->voidButton());
        // Compares the whole list, so an added, missing or moved row fails as well.
        QCOMPARE(voided->rowLabels(), (QStringList{"Payment #", "Invoice #", "Student", "Amount Paid", "Date",
                                                   "Payment Method", "Audit Status"}));
        QCOMPARE(voided->findChild<QLabel*>("value:Amount Paid")->text(), QStringLiteral("PKR 12,500.00"));
        // The server sends "2026-03-05T14:30:00"; the dialog shows the day and leaves out the
        // time.
        QCOMPARE(voided->findChild<QLabel*>("value:Date")->text(), QStringLiteral("05-Mar-2026"));
        QTest::mouseClick(voided->closeButton(), Qt::LeftButton);
        QVERIFY(voided->isFinished());
    }

    // Printing a receipt from the payment history gives a copy, not a first receipt. It says so on
    // the paper and names no remaining balance, which a payment record does not carry.
    void reprintIsADuplicateWithoutBalance() {
        FeesFixture f;
        const PrintPreviewDialog::Platform saved = PrintPreviewDialog::platform();
        QByteArray shared;
        PrintPreviewDialog::platform().canShare = true;
        PrintPreviewDialog::platform().share = [&shared](const QByteArray& bytes, const QString&) {
            shared = bytes;
        };
        FeesPage* page = f.openPage();
        page->tabs()->setCurrentIndex(FeesPage::PaymentsTab);
        f.settle(page);
        clickRowButton(page->paymentsTab()->list(),
                       page->paymentsTab()->buttonRect(0, FeePaymentListModel::kReceiptButton));
        auto* details = qobject_cast<PaymentDetailsDialog*>(OverlayDialog::openDialog(page));
        QVERIFY(details);
        // The details close within this click and the preview opens in their place, in the same
        // order as with an invoice's papers.
        QTest::mouseClick(details->receiptButton(), Qt::LeftButton);
        QVERIFY(details->isFinished());
        auto* preview = f.window->findChild<PrintPreviewDialog*>();
        QVERIFY(preview);
        QCOMPARE(preview->windowTitle(), QStringLiteral("Fee Payment Receipt #PAY-1"));
        QCOMPARE(preview->fileName(), QStringLiteral("Receipt_PAY-1.pdf"));
        QTRY_COMPARE(preview->state(), PrintPreviewDialog::State::Ready);
        QTest::mouseClick(preview->findChild<QPushButton*>("printPreviewShare"), Qt::LeftButton);
        PrintPreviewDialog::platform() = saved;
        const QString text = PdfProbe(shared).allText();
        QVERIFY2(text.contains("DUPLICATE / REPRINT"), qPrintable(text));
        QVERIFY(text.contains("North School"));
        QVERIFY(text.contains("Fee Payment (Bank Transfer)"));
        // The month is taken from the payment date, 5 March 2026.
        QVERIFY(text.contains("March 2026"));
        QVERIFY(!text.contains("Remaining Balance"));
        QVERIFY(!text.contains("Vantora School ERP"));
        QVERIFY(!text.contains("Standard"));
        preview->reject();
    }

    // Goes through the whole void: ask, cancel, ask again, confirm. It fixes the order of what
    // follows: the details close, the request goes out, then payments and invoices are read again,
    // as a reversal changes both.
    void voidIsConfirmedThenReloadsPaymentsThenInvoices() {
        FeesFixture f;
        const QString voidPath = QStringLiteral("/api/v1/fees/payments/p-PAY-1/void/");
        // The backend keeps its handler until the fixture is destroyed, which is after the test's
        // own variables are gone. Shared ownership keeps the flags alive for it, and they are
        // atomic because the handler need not run on the UI thread.
        auto closed = std::make_shared<std::atomic<bool>>(false);
        auto closedWhenPosted = std::make_shared<std::atomic<bool>>(false);
        f.backend.on("POST", voidPath, [closed, closedWhenPosted](const RecordedRequest&) {
            // Notes, at the moment the request arrives, whether the details had already closed.
            // Looking at the end of the test could not tell which came first.
            closedWhenPosted->store(closed->load());
            return FakeResponse::json(200, "{}");
        });
        FeesPage* page = f.openPage();
        page->tabs()->setCurrentIndex(FeesPage::PaymentsTab);
        f.settle(page);
        clickRowButton(page->paymentsTab()->list(),
                       page->paymentsTab()->buttonRect(0, FeePaymentListModel::kReceiptButton));
        // A QPointer, because the dialog closes during the test and may be deleted by then.
        QPointer<PaymentDetailsDialog> details =
            qobject_cast<PaymentDetailsDialog*>(OverlayDialog::openDialog(page));
        QVERIFY(details && details->voidButton());

        // "Cancel" sends nothing and keeps the details open.
        QTest::mouseClick(details->voidButton(), Qt::LeftButton);
        ConfirmationDialog* confirm = ConfirmationDialog::current(page);
        QVERIFY(confirm);
        QCOMPARE(confirm->title(), QStringLiteral("Void Payment Confirmation"));
        // The question names the payment, the sum and the invoice it comes off, so that the wrong
        // payment can be noticed before the void is sent.
        QCOMPARE(confirm->text(),
                 QStringLiteral("Are you sure you want to VOID #PAY-1? This will reverse the "
                                "amount (PKR 12,500.00) on #INV-1."));
        QTest::mouseClick(confirm->noButton(), Qt::LeftButton);
        const SentBeforeALaterRequest sentSoFar(f.backend, f.client);
        QVERIFY(!details->isFinished());
        QCOMPARE(sentSoFar.count("POST", voidPath), 0);

        QStringList starts;
        // Notes each list as its read starts. Counting requests at the backend would not do for
        // the order, since two requests sent together may arrive either way round.
        QObject::connect(page->reads().payments(), &ReadStatus::changed, page, [&] {
            if (page->reads().payments()->isReading())
                starts << "payments";
        });
        QObject::connect(page->reads().invoices(), &ReadStatus::changed, page, [&] {
            if (page->reads().invoices()->isReading())
                starts << "invoices";
        });
        QObject::connect(details, &OverlayDialog::finished, page, [closed] { closed->store(true); });
        // Leaves out the loads made so far, so the total of three below covers the void alone: one
        // POST and two reads.
        f.backend.clearRequests();
        QTest::mouseClick(details->voidButton(), Qt::LeftButton);
        confirm = ConfirmationDialog::current(page);
        QVERIFY(confirm);
        QTest::mouseClick(confirm->yesButton(), Qt::LeftButton);
        QTRY_COMPARE(snackText(page), QStringLiteral("#PAY-1 has been voided."));
        // The flag was set by the handler, so it is read after the success message, when the
        // request has certainly been answered.
        QVERIFY(closedWhenPosted->load()); // the details closed before the request went out
        QCOMPARE(SnackBar::current(page)->kind(), SnackBar::Kind::Reversal);
        QCOMPARE(starts, (QStringList{"payments", "invoices"}));
        // Three and no more: nothing else is read again after a void. The two reads may still be
        // on their way when the message appears, hence the wait.
        QTRY_COMPARE(f.backend.requests().size(), 3);
        QCOMPARE(f.backend.requests().first().method, QStringLiteral("POST"));
        QCOMPARE(f.backend.requests().first().path, voidPath);
    }

    // A void the server turns down: its reason reaches the user, and since nothing has changed,
    // the lists are left as they are.
    void refusedVoidShowsTheServersWordsAndReloadsNothing() {
        FeesFixture f;
        const QString voidPath = QStringLiteral("/api/v1/fees/payments/p-PAY-1/void/");
        // The reason is in the "detail" field of a 400 answer, and the message below must repeat
        // it word for word.
        f.backend.on("POST", voidPath,
                     FakeResponse::json(400, body(Json{{"detail", "Payment is already reconciled."}})));
        FeesPage* page = f.openPage();
        page->tabs()->setCurrentIndex(FeesPage::PaymentsTab);
        f.settle(page);
        page->showPaymentDetails(paymentsOf(page).first());
        auto* details = qobject_cast<PaymentDetailsDialog*>(OverlayDialog::openDialog(page));
        QVERIFY(details);
        QTest::mouseClick(details->voidButton(), Qt::LeftButton);
        // Cleared after the question is up and before it is confirmed, so just what the
        // confirmation itself sends is counted.
        f.backend.clearRequests();
        QTest::mouseClick(ConfirmationDialog::current(page)->yesButton(), Qt::LeftButton);
        // The expected text has the failure prefix twice: the sentence is put in front of an error
        // that already begins with it. The match is exact, so changing the wording at either place
        // fails here.
        QTRY_COMPARE(snackText(page),
                     QStringLiteral("Failed to void payment: Exception: Failed to void payment: "
                                    "Payment is already reconciled."));
        QCOMPARE(SnackBar::current(page)->kind(), SnackBar::Kind::Error);
        // The single request is the refused POST; a reload of either list would make it more.
        QCOMPARE(SentBeforeALaterRequest(f.backend, f.client).requests().size(), 1);
        QCOMPARE(paymentsOf(page).size(), qsizetype(2));
    }
};

// Provides `main` with a QApplication, which the widgets need. The .moc include below is required
// because a class with Q_OBJECT is defined in a .cpp file; without it the test's meta-object code
// would not be linked.
QTEST_MAIN(FeesPageTest)
#include "tst_FeesPage.moc"
