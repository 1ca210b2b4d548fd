/*
 * Opens the platform dialogs over a real window and checks their texts, figures, colours, buttons
 * and the ways they close. No test registers a repository: a dialog either gets its data as an
 * argument or has to show that nothing could be read. The show functions return a coroutine task
 * that ends when the dialog closes; most tests ignore it and find the visible dialog by type or
 * object name. One rule runs through many of the checks: a figure that is not known reads as a
 * dash, never as zero, and an action that sends nothing must not claim that it did.
 */
#include "core/constants/PublisherInfo.h"
#include "core/di/ServiceLocator.h"
#include "features/platform/presentation/AdminApplicationsTableModel.h"
#include "features/platform/presentation/ApplicationReviewDialog.h"
#include "features/platform/presentation/ApplicationsDialog.h"
#include "features/platform/presentation/AuditLogsDialog.h"
#include "features/platform/presentation/PlatformAuditTableModel.h"
#include "features/platform/presentation/PlatformDialogs.h"
#include "support/EmojiText.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/StatusTone.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"
#include "ui/widgets/OverlayDialog.h"
#include "ui/widgets/SnackBar.h"
#include "ui/widgets/TwoLineCellDelegate.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {
// Fills only the fields the tests name. The rest keep their defaults, and reviewDetails() relies
// on that to see the fallback texts.
AdminApplicationItem application(const QString& school, const QString& status) {
    AdminApplicationItem item;
    item.id = school.toLower();
    item.schoolName = school;
    item.status = status;
    // The number ends in the length of the school's name, which makes it predictable: "Hill
    // School" has 11 characters and gives VA-REG-2026-000011, the text two tests below expect.
    item.applicationNumber = QStringLiteral("VA-REG-2026-0000") + QString::number(school.size());
    item.applicantName = QStringLiteral("Amna Tariq");
    item.applicantEmail = QStringLiteral("amna@hill.edu");
    return item;
}

// The defaults leave module, user and email empty, so a test can show which single field decides a
// row's class or its actor.
PlatformAuditItem audit(const QString& action, const QString& module = {}, const QString& user = {},
                        const QString& email = {}) {
    PlatformAuditItem item;
    item.action = action;
    item.module = module;
    item.userName = user;
    item.userEmail = email;
    return item;
}

// Sets just the two figures the active rate is worked out from; the others keep their defaults.
PlatformOverviewModel overview(qint64 total, qint64 active) {
    PlatformOverviewModel model;
    model.totalSchools = total;
    model.activeSchools = active;
    return model;
}

// The small alerts of the platform overview, by object name.
const QMap<QString, std::function<QCoro::Task<>(QWidget*)>>& alerts() {
    // The first four openers also accept an overview, for which this signature has no place. The
    // lambdas call them without one, so opening a dialog through this map always means "no
    // overview". The other three match the signature and are stored directly.
    static const QMap<QString, std::function<QCoro::Task<>(QWidget*)>> openers{
        {QStringLiteral("AnalyticsDialog"),
         [](QWidget* w) { return PlatformDialogs::showAnalyticsDialog(w); }},
        {QStringLiteral("InquiriesDialog"),
         [](QWidget* w) { return PlatformDialogs::showInquiriesDialog(w); }},
        {QStringLiteral("SupportTicketsDialog"),
         [](QWidget* w) { return PlatformDialogs::showSupportTicketsDialog(w); }},
        {QStringLiteral("SchoolsLifecycleDialog"),
         [](QWidget* w) { return PlatformDialogs::showSchoolsLifecycleDialog(w); }},
        {QStringLiteral("AnnouncementDialog"), PlatformDialogs::showAnnouncementDialog},
        {QStringLiteral("CmsPagesDialog"), PlatformDialogs::showCmsPagesDialog},
        {QStringLiteral("ErrorReportDialog"), PlatformDialogs::showErrorReportDialog},
    };
    return openers;
}

// A missing label gives a text that names it instead of a null pointer, so the comparison in the
// test fails with a readable message. The dialog itself must not be null, which is why callers
// check or know it first.
QString labelText(QWidget* dialog, const QString& name) {
    auto* label = dialog->findChild<QLabel*>(name);
    return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
}
} // namespace

class TestPlatformDialogs : public QObject {
    Q_OBJECT

private:
    // Parent of the dialogs a test opens, so resetting it also removes those the test left open.
    std::unique_ptr<QWidget> m_window;

    // Without an object name the type alone decides, which suits dialogs that have a class of
    // their own. The plain OverlayDialog alerts share one type and need the name.
    template <typename Dialog> Dialog* openDialog(const char* objectName = nullptr) {
        const auto dialogs =
            m_window->findChildren<Dialog*>(objectName ? QString::fromLatin1(objectName) : QString());
        for (Dialog* dialog : dialogs) {
            // A closed dialog can remain a child of the window until it is deleted. Passing over
            // hidden ones lets a test open the same dialog twice and get the second, as
            // overviewTexts() does with the lifecycle dialog.
            if (dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    // Gives an empty string both when no bar is shown and when the bar has no message; a test that
    // must tell these apart asks SnackBar::current() itself.
    QString snack() const {
        SnackBar* bar = SnackBar::current(m_window.get());
        return bar ? bar->message() : QString();
    }

private slots:
    void init() {
        ServiceLocator::instance().reset();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1280, 800);
        m_window->show();
        // Visibility, focus and layout are only meaningful once the window is on screen. If the
        // wait fails, QtTest skips the test function but still runs cleanup().
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() {
        // The dialogs go with the window before the locator is emptied, so none of them is alive
        // to look up a service that has just been removed.
        m_window.reset();
        ServiceLocator::instance().reset();
    }

    void analyticsRate_data() {
        QTest::addColumn<bool>("withOverview");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("active");
        QTest::addColumn<QString>("totalText");
        QTest::addColumn<QString>("rateText");
        // No overview at all, which is different from an overview with zeros: both figures are
        // dashes here, and the two numbers in this row go unused.
        QTest::newRow("no overview") << false << qint64(0) << qint64(0) << "Total Tenants: —"
                                     << "Active Rate: —";
        // With no schools there is nothing to divide by, and the rate is given as 100% whatever
        // the active count says, here 5.
        QTest::newRow("no schools") << true << qint64(0) << qint64(5) << "Total Tenants: 0"
                                    << "Active Rate: 100%";
        // 3 / 8 is 37.5%, shown as 38%. Rounding halves to the even number would give 38 as well,
        // so this row alone does not settle the rounding rule.
        QTest::newRow("3 of 8") << true << qint64(8) << qint64(3) << "Total Tenants: 8"
                                << "Active Rate: 38%";
        QTest::newRow("1 of 3") << true << qint64(3) << qint64(1) << "Total Tenants: 3"
                                << "Active Rate: 33%";
        // 1 / 8 is 12.5%. Only rounding halves up gives 13; cutting off or rounding halves to the
        // even number would give 12.
        QTest::newRow("half rounds up") << true << qint64(8) << qint64(1) << "Total Tenants: 8"
                                        << "Active Rate: 13%";
        // 3 active of 2 is 150%: figures that contradict each other are shown as they are, not
        // clipped to 100%.
        QTest::newRow("not capped") << true << qint64(2) << qint64(3) << "Total Tenants: 2"
                                    << "Active Rate: 150%";
    }
    void analyticsRate() {
        QFETCH(bool, withOverview);
        QFETCH(qint64, total);
        QFETCH(qint64, active);
        // std::nullopt stands for an overview that could not be read. A default-constructed one
        // would pass for real zeros and take the path of the "no schools" row.
        PlatformDialogs::showAnalyticsDialog(
            m_window.get(), withOverview ? std::optional(overview(total, active)) : std::nullopt);
        auto* dialog = openDialog<OverlayDialog>("AnalyticsDialog");
        QVERIFY(dialog);
        QCOMPARE(labelText(dialog, "dialogTitle"), QStringLiteral("Platform Analytics & Growth"));
        QTEST(labelText(dialog, "totalTenants"), "totalText");
        QTEST(labelText(dialog, "activeRate"), "rateText");
        QCOMPARE(dialog->panel()->width(), 440);
        QTest::mouseClick(dialog->findChild<QPushButton*>("closeButton"), Qt::LeftButton);
        // Checked without waiting: the click must hide the dialog at once, even if it is deleted
        // later.
        QVERIFY(!dialog->isVisible());
    }

    // The alerts' symbols are icon-font glyphs: a machine without an emoji font shows them too.
    void alertsShowNoEmoji_data() {
        QTest::addColumn<QString>("name");
        // The rows come from alerts(), so a dialog added to that map is covered here without
        // further work.
        for (const QString& name : alerts().keys())
            QTest::newRow(name.toLatin1().constData()) << name;
    }
    void alertsShowNoEmoji() {
        QFETCH(QString, name);
        // The returned task is dropped. The dialog is up as soon as the call returns, because the
        // coroutine runs until it first has to wait.
        alerts().value(name)(m_window.get());
        auto* dialog = openDialog<OverlayDialog>(name.toLatin1().constData());
        QVERIFY(dialog);
        auto* symbol = dialog->findChild<QLabel*>(QStringLiteral("dialogSymbol"));
        // A pixmap shows that the symbol is drawn as an image; a label holding a text character
        // would have none.
        QVERIFY(symbol && !symbol->pixmap().isNull());
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            QVERIFY2(!hasEmoji(label->text()), qPrintable(label->text()));
        // QAbstractButton covers push buttons and tool buttons alike.
        for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            QVERIFY2(!hasEmoji(button->text()), qPrintable(button->text()));
        dialog->close();
    }

    // Opened without an overview (it could not be read), a dialog claims no all-clear and no zero:
    // every figure is unknown and the text says why.
    void withoutAnOverviewFiguresAreUnknown_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("support") << "SupportTicketsDialog" << QStringList{"openBugs", "resolved"}
                                 << QStringList{"Open Bugs: —", "Resolved: —"};
        QTest::newRow("analytics") << "AnalyticsDialog" << QStringList{"totalTenants", "activeRate"}
                                   << QStringList{"Total Tenants: —", "Active Rate: —"};
        // These two have no fixed labels to compare, so they are held to the summary and to the
        // general checks over all labels.
        QTest::newRow("inquiries") << "InquiriesDialog" << QStringList{} << QStringList{};
        QTest::newRow("lifecycle") << "SchoolsLifecycleDialog" << QStringList{} << QStringList{};
    }
    void withoutAnOverviewFiguresAreUnknown() {
        QFETCH(QString, name);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, texts);
        alerts().value(name)(m_window.get());
        auto* dialog = openDialog<OverlayDialog>(name.toLatin1().constData());
        QVERIFY(dialog);
        QVERIFY(labelText(dialog, "summary").contains(QStringLiteral("could not be read")));
        // labels and texts run in parallel: the text at position i belongs to the label at
        // position i.
        for (qsizetype i = 0; i < labels.size(); ++i)
            QCOMPARE(labelText(dialog, labels.at(i).toLatin1().constData()), texts.at(i));
        // Only some dialogs have these boxes, so a missing one is passed over; where a box exists,
        // its value must be a dash.
        for (const char* stat : {"stat:Active", "stat:Pending", "stat:Suspended", "stat:Dormant"}) {
            if (QWidget* item = dialog->findChild<QWidget*>(stat))
                QCOMPARE(labelText(item, "value"), QStringLiteral("—"));
        }
        // A sweep over every label, for claims the named checks would miss: "Zero", ": 0" and "All
        // 0" state a count, and "No unread" states an empty inbox.
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            QVERIFY2(!label->text().contains(QStringLiteral("Zero")) &&
                         !label->text().contains(QStringLiteral(": 0")) &&
                         !label->text().contains(QStringLiteral("All 0")) &&
                         !label->text().startsWith(QStringLiteral("No unread")),
                     qPrintable(label->text()));
        }
        dialog->close();
    }

    void overviewTexts() {
        // One set of figures serves the whole test and is filled in step by step. Values set for
        // an earlier dialog stay in place for the later ones.
        PlatformOverviewModel figures;
        figures.contactInquiries = 5;
        figures.supportTickets = 4;
        PlatformDialogs::showInquiriesDialog(m_window.get(), figures);
        auto* inquiries = openDialog<OverlayDialog>("InquiriesDialog");
        QVERIFY(inquiries);
        QCOMPARE(labelText(inquiries, "summary"), QStringLiteral("5 inquiries received."));
        inquiries->close();

        PlatformDialogs::showSupportTicketsDialog(m_window.get(), figures);
        auto* support = openDialog<OverlayDialog>("SupportTicketsDialog");
        QCOMPARE(labelText(support, "summary"),
                 QStringLiteral("4 total support tickets logged in the system."));
        // The server sends no bug or resolution counts: unknown, never an all-clear in green.
        QCOMPARE(labelText(support, "openBugs"), QStringLiteral("Open Bugs: —"));
        QCOMPARE(labelText(support, "resolved"), QStringLiteral("Resolved: —"));
        // Compares the label's own text colour with the green itself, since the dash in the text
        // says nothing about how it is painted.
        QVERIFY(support->findChild<QLabel*>("openBugs")->palette().color(QPalette::WindowText) !=
                QColor::fromRgba(0xFF2E7D32));
        QCOMPARE(support->findChild<QPushButton*>("closeButton")->text(), QStringLiteral("Dismiss"));
        support->close();

        // The sentence over the figures says what they say: not every tenant is active.
        figures.totalSchools = 12;
        // 10 active, 1 suspended and 1 dormant make up all 12 tenants, so the Inactive box must
        // add nothing. Counting the 4 applications as well would bring the row to 16.
        figures.activeSchools = 10;
        figures.suspendedSchools = 1;
        figures.dormantSchools = 1;
        figures.pendingApplications = 4;
        PlatformDialogs::showSchoolsLifecycleDialog(m_window.get(), figures);
        auto* lifecycle = openDialog<OverlayDialog>("SchoolsLifecycleDialog");
        QCOMPARE(labelText(lifecycle, "summary"),
                 QStringLiteral("Multi-tenant fleet lifecycle management: 12 tenants, 10 active."));
        QCOMPARE(labelText(lifecycle->findChild<QWidget*>("stat:Active"), "value"), QStringLiteral("10"));
        // The row adds up to the tenants; the applications are told apart from them.
        qint64 inRow = 0;
        // toLongLong() gives 0 for text that is not a number, so a box showing a dash adds nothing
        // to the sum.
        for (const char* state : {"stat:Active", "stat:Suspended", "stat:Dormant", "stat:Inactive"})
            inRow += labelText(lifecycle->findChild<QWidget*>(state), "value").toLongLong();
        QCOMPARE(inRow, 12);
        QVERIFY(!lifecycle->findChild<QWidget*>("stat:Pending"));
        QCOMPARE(labelText(lifecycle, "pendingApplications"),
                 QStringLiteral("Applications pending review: 4"));
        lifecycle->close();
        // Brings out the singular: "1 tenant", not "1 tenants". The suspended and dormant figures
        // keep their old values, as only the summary is read here.
        figures.totalSchools = 1;
        figures.activeSchools = 1;
        PlatformDialogs::showSchoolsLifecycleDialog(m_window.get(), figures);
        lifecycle = openDialog<OverlayDialog>("SchoolsLifecycleDialog");
        QCOMPARE(labelText(lifecycle, "summary"),
                 QStringLiteral("Multi-tenant fleet lifecycle management: 1 tenant, 1 active."));
        lifecycle->close();

        PlatformDialogs::showErrorReportDialog(m_window.get());
        auto* errors = openDialog<OverlayDialog>("ErrorReportDialog");
        QCOMPARE(labelText(errors, "dialogTitle"), QStringLiteral("Platform Error Reports"));
        // This dialog takes no figures, so it must not have labels that would need one.
        QVERIFY(!errors->findChild<QLabel*>("openBugs"));
        QVERIFY(!errors->findChild<QLabel*>("uptime"));
        QVERIFY(labelText(errors, "summary").startsWith(QStringLiteral("Error reports are not available")));
        errors->close();

        PlatformDialogs::showCmsPagesDialog(m_window.get());
        auto* cms = openDialog<OverlayDialog>("CmsPagesDialog");
        QStringList titles;
        for (auto* label : cms->findChildren<QLabel*>("cmsTitle"))
            titles << label->text();
        // Compares the order as well as the titles. The extra parentheses keep the macro from
        // taking the comma inside the braces as the start of a new argument.
        QCOMPARE(titles, (QStringList{"Homepage & Solutions", "Online School Registration Form"}));
    }

    void dialogTaskCompletesWhenClosed() {
        // The task is kept here, unlike in most tests, because its state is what is being checked.
        QCoro::Task<> task = PlatformDialogs::showErrorReportDialog(m_window.get());
        QVERIFY(!task.isReady());
        openDialog<OverlayDialog>("ErrorReportDialog")->findChild<QPushButton*>("closeButton")->click();
        // Retried while events run, so the test does not depend on the coroutine resuming within
        // the click itself.
        QTRY_VERIFY(task.isReady());
    }

    void broadcastDoesNotClaimDelivery() {
        PlatformDialogs::showAnnouncementDialog(m_window.get());
        auto* dialog = openDialog<OverlayDialog>("AnnouncementDialog");
        QVERIFY(dialog);
        QVERIFY(dialog->findChild<QLineEdit*>("titleField")->text().isEmpty());
        // Empty fields are accepted, as the dialog sends nothing.
        QTest::mouseClick(dialog->findChild<QPushButton*>("sendButton"), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(snack(), PlatformDialogs::broadcastNotSentMessage());
        // The comparison above takes its expected text from PlatformDialogs, so it would follow
        // any change of wording. This check is the one that keeps a claim of success out of the
        // message.
        QVERIFY(!snack().contains(QStringLiteral("successfully")));
    }

    void applicationsPreloadedShowWithoutLoading() {
        PlatformDialogs::showApplicationsDialog(
            m_window.get(), {application("Hill School", "approved"), application("Lake", "PENDING_PAYMENT")});
        auto* dialog = openDialog<ApplicationsDialog>();
        QVERIFY(dialog);
        // Checked right after opening, with no event loop in between: rows that are passed in must
        // not go through the loading page.
        QVERIFY(!dialog->isLoading());
        QCOMPARE(dialog->currentPage(), dialog->table());
        QCOMPARE(dialog->table()->model()->rowCount(), 2);
        // The school over its application, one entry taking the row's width.
        const QModelIndex school =
            dialog->table()->model()->index(0, AdminApplicationsTableModel::SchoolColumn);
        QCOMPARE(school.data().toString(), QStringLiteral("Hill School"));
        QCOMPARE(school.data(TwoLineCellDelegate::SubtitleRole).toString(),
                 QStringLiteral("VA-REG-2026-000011 · Amna Tariq (amna@hill.edu)"));
    }

    // A status reads as words, in the one colour of its meaning: a rejection never in the colour of
    // a submission, nor an approval in that of a review.
    void applicationStatusesTakeTheirMeaningsColour_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("words");
        // An int, because the model's role is read back with toInt() and the two must have the
        // same type to be compared.
        QTest::addColumn<int>("meaning");
        QTest::newRow("submitted") << "SUBMITTED"
                                   << "Submitted" << int(StatusMeaning::Pending);
        QTest::newRow("under review") << "UNDER_REVIEW"
                                      << "Under review" << int(StatusMeaning::Pending);
        QTest::newRow("needs information") << "NEEDS_INFORMATION"
                                           << "Needs information" << int(StatusMeaning::NeedsAction);
        // The code is matched without regard to case and still reads with a capital letter.
        QTest::newRow("approved in lower case") << "approved"
                                                << "Approved" << int(StatusMeaning::Success);
        QTest::newRow("rejected") << "REJECTED"
                                  << "Rejected" << int(StatusMeaning::Refused);
        // A code without a meaning of its own is still made readable: underscores become spaces
        // and only the first letter is a capital. It stays neutral even though it begins with
        // PENDING.
        QTest::newRow("unknown code") << "PENDING_PAYMENT"
                                      << "Pending payment" << int(StatusMeaning::Neutral);
    }
    void applicationStatusesTakeTheirMeaningsColour() {
        QFETCH(QString, status);
        // The model is used without a dialog or a view, as the words and the meaning both come
        // from it.
        AdminApplicationsTableModel model;
        model.setApplications({application("Hill School", status)});
        const QModelIndex chip = model.index(0, AdminApplicationsTableModel::StatusColumn);
        QTEST(chip.data().toString(), "words");
        QTEST(chip.data(dialogchrome::ChipMeaningRole).toInt(), "meaning");
    }

    void applicationsWithoutRepositoryStopLoading() {
        PlatformDialogs::showApplicationsDialog(m_window.get());
        auto* dialog = openDialog<ApplicationsDialog>();
        QVERIFY(dialog);
        // The dialog starts out loading and finds the missing repository while events run, so the
        // end of loading is waited for.
        QTRY_VERIFY(!dialog->isLoading());
        // Nothing could be read: no "No pending applications".
        QCOMPARE(dialog->currentPage(), static_cast<QWidget*>(dialog->listState()->failedPage()));
        // The refresh button must come back after a failure, or there would be no way to try again
        // from the header.
        QVERIFY(dialog->header()->refreshButton()->isEnabled());
    }

    void reviewDetails() {
        // Registration number, phone and the campus figures are left unset, so the checks below
        // see what the dialog puts in their place.
        AdminApplicationItem item = application("Hill School", "UNDER_REVIEW");
        // The time is in UTC. At 09:30 the date is still 1 February in zones from UTC-9 up to
        // UTC+14, so the expected date holds there even if the time is turned into local time.
        item.submittedAt = QStringLiteral("2026-02-01T09:30:00Z");
        item.address = QStringLiteral("12 Mall Road");
        item.city = QStringLiteral("Murree");
        item.hasBoarding = true;
        item.hostelsCount = 2;
        item.hostelCapacity = 240;
        PlatformDialogs::showApplicationReviewDetailDialog(m_window.get(), item);
        auto* review = openDialog<ApplicationReviewDialog>();
        QVERIFY(review);
        QCOMPARE(review->valueFor("Registration No:"), QStringLiteral("Pending verification"));
        QCOMPARE(review->valueFor("Contact Phone:"), QStringLiteral("N/A"));
        QCOMPARE(review->valueFor("Campus Address:"), QStringLiteral("12 Mall Road, Murree, , Pakistan"));
        // Plurals agree with their numbers; figures take the thousands separator.
        QCOMPARE(review->valueFor("Campus Scale:"), QStringLiteral("1 Branch · ~100 Students · ~10 Staff"));
        QCOMPARE(review->valueFor("Applicant Name:"), QStringLiteral("Amna Tariq (Administrator)"));
        QCOMPARE(labelText(review, "submittedLine"), QStringLiteral("Submitted: 01-Feb-2026"));
        QCOMPARE(
            labelText(review, "boardingLine"),
            QStringLiteral("Boarding School Operations Enabled: 2 Hostels (240 Total Bed Capacity) · Mess "
                           "Facilities Active"));
        // The status reads as words.
        QCOMPARE(labelText(review, "dialogSubtitle"),
                 QStringLiteral("VA-REG-2026-000011 · Status: Under review"));
        // These changes do not reach the open dialog's checks; the static helpers are called
        // directly with the changed item from here on.
        item.branchesCount = 12;
        item.estimatedStudents = 10040;
        item.estimatedStaff = 812;
        QCOMPARE(ApplicationReviewDialog::campusScale(item),
                 QStringLiteral("12 Branches · ~10,040 Students · ~812 Staff"));

        item.submittedAt.clear();
        // Without a date the label stays and nothing follows it; no date is invented.
        QCOMPARE(ApplicationReviewDialog::submittedLine(item), QStringLiteral("Submitted: "));
        // Only the flag is cleared. The item still has 2 hostels and 240 beds, so this shows that
        // the flag decides and not the counts.
        item.hasBoarding = false;
        QCOMPARE(ApplicationReviewDialog::boardingLine(item),
                 QStringLiteral("Standard Day-School Operations: Boarding & hostel modules deactivated."));
    }

    void reviewFooterButtonsWrapWhenNarrow() {
        PlatformDialogs::showApplicationReviewDetailDialog(m_window.get(),
                                                           application("Hill School", "SUBMITTED"));
        auto* review = openDialog<ApplicationReviewDialog>();
        QVERIFY(review);
        QWidget* sheet = review->panel();
        // The window is 1280 wide, which leaves room for the sheet's full width of 760.
        QCOMPARE(sheet->width(), 760);
        // Three equal y positions mean that the buttons share a line; a wrapped button has a
        // larger y.
        const auto oneLine = [review] {
            const int y = review->rejectButton()->y();
            return review->requestInfoButton()->y() == y && review->approveButton()->y() == y;
        };
        // Positions are only final once the pending layout events have run, so the check is
        // retried.
        QTRY_VERIFY(oneLine());
        // The buttons end at the dialog's right margin, after the submitted line.
        const QPoint approveRight =
            review->approveButton()->mapTo(sheet, QPoint(review->approveButton()->width(), 0));
        // One pixel is allowed on top of the margin, so a rounding difference in the layout does
        // not fail the test.
        QVERIFY(sheet->width() - approveRight.x() <= dialogchrome::kMargin + 1);

        // A narrow window gets a narrow sheet (24 px of backdrop on each side).
        m_window->resize(468, m_window->height());
        // 468 less 24 on each side is 420, below the full width of 760, so here the window sets
        // the width.
        QTRY_COMPARE(sheet->width(), 420);
        QTRY_VERIFY(!oneLine());
        QVERIFY(review->approveButton()->y() > review->rejectButton()->y());
        const QRect approve(review->approveButton()->mapTo(sheet, QPoint()), review->approveButton()->size());
        // Wrapping alone is not enough: the last button must also lie wholly inside the narrowed
        // sheet.
        QVERIFY(sheet->rect().contains(approve));
    }

    // Only an application still waiting on a decision offers one: a rejected or an approved one says
    // what became of it instead of offering Reject, Request Info or Approve.
    void reviewOffersDecisionsOnlyWhileUndecided_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("decisions");
        QTest::addColumn<QString>("notice");
        // Shared by the rows that still offer decisions, because the notice does not depend on
        // which undecided status it is.
        const QString notSent = QStringLiteral(
            "Application decisions are not available from this client: these actions send nothing to the "
            "server.");
        QTest::newRow("submitted") << "SUBMITTED" << true << notSent;
        QTest::newRow("needs information") << "NEEDS_INFORMATION" << true << notSent;
        QTest::newRow("rejected") << "REJECTED" << false
                                  << "This application is rejected: no decision is left to make on it.";
        QTest::newRow("approved, lower case")
            << "approved" << false << "This application is approved: no decision is left to make on it.";
    }
    void reviewOffersDecisionsOnlyWhileUndecided() {
        QFETCH(QString, status);
        QFETCH(bool, decisions);
        PlatformDialogs::showApplicationReviewDetailDialog(m_window.get(),
                                                           application("Hill School", status));
        auto* review = openDialog<ApplicationReviewDialog>();
        QVERIFY(review);
        for (QPushButton* action :
             {review->rejectButton(), review->requestInfoButton(), review->approveButton()})
            QCOMPARE(action->isVisibleTo(review), decisions);
        QTEST(labelText(review, "notAvailableNotice"), "notice");
        review->close();
    }

    void reviewOpensFromListRow() {
        PlatformDialogs::showApplicationsDialog(m_window.get(), {application("Hill School", "SUBMITTED")});
        auto* list = openDialog<ApplicationsDialog>();
        QTableView* table = list->table();
        // visualRect() is in the viewport's coordinates, so the click below has to go to the
        // viewport and not to the table.
        const QRect cell =
            table->visualRect(table->model()->index(0, AdminApplicationsTableModel::SchoolColumn));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        auto* review = openDialog<ApplicationReviewDialog>();
        QVERIFY(review);
        QCOMPARE(review->application().schoolName, QStringLiteral("Hill School"));
        // It opens over the list, which stays open under it.
        QCOMPARE(OverlayDialog::openDialog(m_window.get()), review);
        QVERIFY(list->isVisible());
        // Closed before the second way in is tried; otherwise the last check could find this
        // review and pass without the button doing anything.
        review->close();

        // The button is a real widget inside the table, so it is a second way to the review
        // besides clicking the row.
        auto* button = table->findChild<QPushButton*>("reviewButton");
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(openDialog<ApplicationReviewDialog>());
    }

    // The client has no way to send a decision: each button says so before any press (turned off,
    // its text and tooltip giving the reason), and a press opens nothing and claims nothing.
    void decisionsSayBeforeThePressThatNothingIsSent() {
        PlatformDialogs::showApplicationReviewDetailDialog(m_window.get(),
                                                           application("Hill School", "SUBMITTED"));
        auto* review = openDialog<ApplicationReviewDialog>();
        QVERIFY(review);
        // The texts are the raw button texts: a doubled ampersand is shown as one, while a single
        // ampersand would mark a keyboard shortcut.
        const QList<QPair<QPushButton*, QString>> decisions{
            {review->rejectButton(), QStringLiteral("Reject")},
            {review->requestInfoButton(), QStringLiteral("Request Info")},
            {review->approveButton(), QStringLiteral("Approve && Activate Tenant")}};
        for (const auto& [button, text] : decisions) {
            QVERIFY(!button->isEnabled());
            QCOMPARE(button->text(), text);
            QVERIFY2(button->toolTip().contains(QLatin1String("not available from this client")),
                     qPrintable(button->toolTip()));
            // The reason must also be in the accessible description, as a screen reader user may
            // never see the tooltip.
            QCOMPARE(button->accessibleDescription(), button->toolTip());
            // Pressed although it is disabled; the checks after the loop show that nothing came of
            // it.
            QTest::mouseClick(button, Qt::LeftButton);
        }
        // The tooltip of Request Info also names the applicant's address, so the user can still
        // get in touch another way.
        QVERIFY(review->requestInfoButton()->toolTip().contains(QLatin1String("amna@hill.edu")));
        // Nothing opened over the review, nothing was confirmed, and the review is still there.
        QCOMPARE(OverlayDialog::openDialog(m_window.get()), review);
        QVERIFY(review->isVisible());
        // Asks for the bar itself: snack() would also be empty for a bar without a message.
        QVERIFY(!SnackBar::current(m_window.get()));
        review->close();
    }

    void auditPreloadedRowsAndClasses() {
        PlatformDialogs::showAuditLogsDialog(m_window.get(),
                                             {audit("PAYMENT_VOID", "SECURITY", "Ali"),
                                              audit("USER_LOGIN", {}, {}, "ops@x.io"), audit("user_login"),
                                              audit("FEE_PAYMENT"), audit("CLASS_CREATE")});
        auto* dialog = openDialog<AuditLogsDialog>();
        QVERIFY(dialog);
        QVERIFY(!dialog->isLoading());
        QCOMPARE(dialog->currentPage(), dialog->table());
        using Model = PlatformAuditTableModel;
        // The first entry has a payment action but the SECURITY module, and security wins.
        // USER_LOGIN is security by its action alone, while "user_login" falls under Other, so the
        // action is matched with its case. FEE_PAYMENT is a payment, and CLASS_CREATE fits neither
        // class.
        const QList<Model::RowClass> expected{Model::RowClass::Security, Model::RowClass::Security,
                                              Model::RowClass::Other, Model::RowClass::Payment,
                                              Model::RowClass::Other};
        for (int row = 0; row < expected.size(); ++row) {
            QCOMPARE(Model::rowClass(dialog->logs().at(row)), expected.at(row));
            // The colour the model hands to the view must agree with the static function, so that
            // the class and its ink cannot drift apart.
            QCOMPARE(dialog->model()
                         ->index(row, Model::ActionColumn)
                         .data(dialogchrome::ChipForegroundRole)
                         .value<QColor>(),
                     Model::chipForeground(expected.at(row)));
        }
        // This entry has no user name, so the email stands in for the actor.
        QCOMPARE(dialog->model()->index(1, Model::ActorColumn).data().toString(), QStringLiteral("ops@x.io"));
        // The classes take the theme's roles: three inks apart in either theme, the dark theme's own
        // under it rather than colours fixed for a white card.
        for (const AppThemeData& theme : {AppTheme::lightTheme(), AppTheme::darkTheme()}) {
            // chipForeground() takes no theme argument, so it has to follow the theme applied
            // last.
            AppTheme::apply(theme);
            QCOMPARE(Model::chipForeground(Model::RowClass::Security), theme.colors.primary);
            QCOMPARE(Model::chipForeground(Model::RowClass::Payment), theme.colors.success);
            QCOMPARE(Model::chipForeground(Model::RowClass::Other), theme.colors.textSecondary);
        }
        // The theme belongs to the whole application and is not reset by cleanup(), so the light
        // one is put back for the tests that follow.
        AppTheme::apply(AppTheme::lightTheme());
    }

    void auditWithoutRepositoryStopsLoading() {
        PlatformDialogs::showAuditLogsDialog(m_window.get());
        auto* dialog = openDialog<AuditLogsDialog>();
        // No rows were passed in and there is no repository, so the dialog has to end its loading
        // by itself and land on the failed page.
        QTRY_VERIFY(!dialog->isLoading());
        QCOMPARE(dialog->currentPage(), static_cast<QWidget*>(dialog->listState()->failedPage()));
    }

    void clickOutsideClosesAllButDialogsWithEnteredText_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("closes");
        QTest::newRow("audit logs") << "AuditLogsDialog" << true;
        QTest::newRow("applications") << "ApplicationsDialog" << true;
        QTest::newRow("about") << "AboutProductDialog" << true;
        QTest::newRow("error reports") << "ErrorReportDialog" << true;
        QTest::newRow("analytics") << "AnalyticsDialog" << true;
        // Nothing is typed in the test, so this dialog ignores the outside click even while its
        // fields are empty.
        QTest::newRow("broadcast keeps its text") << "AnnouncementDialog" << false;
    }
    void clickOutsideClosesAllButDialogsWithEnteredText() {
        QFETCH(QString, dialog);
        QFETCH(bool, closes);
        QWidget* window = m_window.get();
        // Keyed by object name, so the same string picks the opener and finds the dialog. The two
        // lists get a row each, which keeps them from trying to load.
        const QHash<QString, std::function<QCoro::Task<>()>> openers{
            {"AuditLogsDialog",
             [window] { return PlatformDialogs::showAuditLogsDialog(window, {audit("login")}); }},
            {"ApplicationsDialog",
             [window] {
                 return PlatformDialogs::showApplicationsDialog(window,
                                                                {application("Hill School", "SUBMITTED")});
             }},
            {"AboutProductDialog", [window] { return PlatformDialogs::showAboutProductDialog(window); }},
            {"ErrorReportDialog", [window] { return PlatformDialogs::showErrorReportDialog(window); }},
            {"AnalyticsDialog", [window] { return PlatformDialogs::showAnalyticsDialog(window); }},
            {"AnnouncementDialog", [window] { return PlatformDialogs::showAnnouncementDialog(window); }},
        };
        // Two fields, the second focused: closing must not simply move on to the first.
        new QLineEdit(window);
        auto* field = new QLineEdit(window);
        field->move(0, 40);
        // Children added to a window that is already visible stay hidden until shown, and a hidden
        // field could not hold the focus.
        for (QLineEdit* edit : window->findChildren<QLineEdit*>())
            edit->show();
        field->setFocus();
        // Kept so the closing cases can also check that the task ends with the dialog.
        QCoro::Task<> task = openers.value(dialog)();
        // A QPointer turns null when the dialog is deleted, so the checks below can tell a deleted
        // dialog from one that is merely hidden.
        QPointer<OverlayDialog> open = openDialog<OverlayDialog>(dialog.toLatin1().constData());
        QVERIFY(open);

        // A click at the window's corner, delivered to whatever lies there.
        QWidget* underPointer = window->childAt(QPoint(4, 4));
        // childAt() is null where no child lies, and then the window itself gets the click.
        // Otherwise the point is mapped into the child's own coordinates, which mouseClick()
        // expects.
        QTest::mouseClick(underPointer ? underPointer : window, Qt::LeftButton, {},
                          underPointer ? underPointer->mapFrom(window, QPoint(4, 4)) : QPoint(4, 4));
        if (closes) {
            QTRY_VERIFY(!open);
            QTRY_VERIFY(task.isReady());
            // The keyboard goes back to where it was in the window.
            QCOMPARE(window->focusWidget(), field);
        } else {
            QVERIFY(open && open->isVisible());
            // reject() must still close it: only the click outside is ignored, not a deliberate
            // cancel.
            open->reject();
            QTRY_VERIFY(!open);
        }
    }

    void aboutFollowsThemeAtOpening() {
        QPalette dark = m_window->palette();
        // The dialog judges the theme by its parent's window colour, so a dark colour set on the
        // window is enough and no application theme is applied.
        dark.setColor(QPalette::Window, QColor(0x16, 0x16, 0x16));
        m_window->setPalette(dark);
        PlatformDialogs::showAboutProductDialog(m_window.get());
        auto* about = openDialog<OverlayDialog>("AboutProductDialog");
        QVERIFY(about);
        QVERIFY(about->property("darkTheme").toBool());
        QCOMPARE(about->palette().color(QPalette::Window), QColor::fromRgba(0xFF1E1E1E));
        // A theme change while it is open keeps its colours.
        m_window->setPalette(QPalette(Qt::white));
        // The dialog must hold a palette of its own by now; colours merely inherited from the
        // window would have turned white.
        QCOMPARE(about->palette().color(QPalette::Window), QColor::fromRgba(0xFF1E1E1E));
        QCOMPARE(labelText(about->findChild<QWidget*>("info:Client Release"), "value"),
                 QStringLiteral("v1.2.3 (Production Multi-Platform)"));
        QCOMPARE(labelText(about->findChild<QWidget*>("info:Platform Network"), "value"),
                 QStringLiteral("Official Cloud Infrastructure"));
        // A publisher line the build did not configure is left out, not made up.
        const std::pair<const char*, QString> publisher[] = {
            {"info:Developer / Owner", PublisherInfo::name()},
            {"info:Contact", PublisherInfo::contact()},
            {"info:Address", PublisherInfo::address()}};
        for (const auto& [row, value] : publisher) {
            QWidget* line = about->findChild<QWidget*>(QLatin1String(row));
            // The row must exist exactly when a value is configured, so the test holds for any
            // build, with all three values set or none.
            QCOMPARE(line != nullptr, !value.isEmpty());
            if (line)
                QCOMPARE(labelText(line, "value"), value);
        }
        about->close();

        // Opened again after the window turned white: the theme is judged anew at each opening,
        // and no dark colours stay behind from the first one.
        PlatformDialogs::showAboutProductDialog(m_window.get());
        about = openDialog<OverlayDialog>("AboutProductDialog");
        QVERIFY(!about->property("darkTheme").toBool());
        QCOMPARE(about->palette().color(QPalette::Window), QColor(Qt::white));
    }

    void checkForUpdatesWithoutServiceOnlyCloses() {
        PlatformDialogs::showAboutProductDialog(m_window.get());
        auto* about = openDialog<OverlayDialog>("AboutProductDialog");
        // No update service is registered, so the button has nothing to ask.
        QTest::mouseClick(about->findChild<QPushButton*>("checkForUpdatesButton"), Qt::LeftButton);
        QVERIFY(!about->isVisible());
        // With no check made, there must be no message about updates, neither a result nor an
        // error.
        QVERIFY(snack().isEmpty());
    }
};

// Creates the application object that widgets need and runs each private slot, once per data row
// where a slot has a matching _data function.
QTEST_MAIN(TestPlatformDialogs)
#include "tst_PlatformDialogs.moc"
