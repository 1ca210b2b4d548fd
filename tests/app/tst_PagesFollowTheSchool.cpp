/*
 * Puts a table of pages through two shared scenarios: a switch from school A to school B while
 * reads are held back, and reads that fail at first, fail on reload or recover after Retry. A
 * PageCase supplies the backend's answers and the callbacks that open, refresh and probe one page,
 * so the test bodies hold no page-specific code. Answers are built from the school's name, and the
 * text on screen therefore tells whose data is shown. The order is serve, open, wait for marker A,
 * then disturb the reads. A last test checks that the timetable works out the user's permissions
 * again after a switch.
 */
#include "app/PageServices.h"
#include "app/SchoolSwitchFixture.h"
#include "core/platform/QtGlobalKeyHook.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/presentation/ClassesPage.h"
#include "features/academics/presentation/timetable/TimetablePage.h"
#include "features/attendance/data/repositories/AttendanceRemoteRepository.h"
#include "features/attendance/presentation/AttendancePage.h"
#include "features/dashboard/presentation/DashboardPage.h"
#include "features/dashboard/services/DashboardReads.h"
#include "features/examination/domain/services/ExaminationService.h"
#include "features/examination/presentation/MarksEntryPage.h"
#include "features/fees/data/repositories/FeeRemoteRepository.h"
#include "features/fees/presentation/FeeCollectTab.h"
#include "features/fees/presentation/FeesPage.h"
#include "features/fees/presentation/ReceiptPrintingService.h"
#include "features/fees/services/PaymentIntentRegistry.h"
#include "features/fees/services/TransactionOutcomeVerifier.h"
#include "features/library/data/repositories/LibraryRemoteRepository.h"
#include "features/library/presentation/IssueDeskTab.h"
#include "features/library/presentation/LibraryCirculationPage.h"
#include "features/library/presentation/ReturnDeskTab.h"
#include "features/library/services/LibraryDeskReads.h"
#include "features/notifications/data/repositories/NotificationsRemoteRepository.h"
#include "features/notifications/presentation/NotificationsPage.h"
#include "features/notifications/services/NotificationReads.h"
#include "features/productivity/presentation/GlobalSearchDialog.h"
#include "features/productivity/services/DocumentPrintingService.h"
#include "features/productivity/services/GlobalSearchCoordinator.h"
#include "features/productivity/services/RecordSearchReads.h"
#include "features/reports/data/repositories/ReportsRemoteRepository.h"
#include "features/staff/data/repositories/StaffRemoteRepository.h"
#include "features/staff/presentation/StaffPage.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "features/students/presentation/StudentsPage.h"
#include "support/AnswersTaken.h"
#include "support/StudentClasses.h"
#include "ui/widgets/FigureCard.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"
#include "ui/widgets/OverlayDialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>

using Json = nlohmann::ordered_json;

namespace {

// One page with school data: how the backend answers it, how it opens, how it asks again under
// the current school, and the controls that write. `prepare`, when set, opens a write dialog or
// selects a row under school A before the switch. `texts`, when set, reads what the page shows
// instead of its widgets (for figures painted on cards).
struct PageCase {
    // Runs before open(), because some pages have their repositories looked up in the locator
    // while they are being opened.
    std::function<void(SchoolSwitchFixture&)> serve;
    // The tests delete the returned page themselves as their last step, while the fixture it reads
    // from still exists.
    std::function<QWidget*(QWidget* window)> open;
    // Has to send at least one request: the switch test waits until one is held at the backend and
    // times out otherwise.
    std::function<void(QWidget& page)> refresh;
    // Clicked after the switch if enabled and visible. An empty list leaves Ctrl+S as the only
    // attempt to write.
    std::function<QList<QWidget*>(QWidget& page)> writes;
    // Called once marker A is on screen. It may use QVERIFY, since the caller looks at
    // currentTestFailed() afterwards.
    std::function<void(QWidget& page)> prepare = {};
    std::function<QStringList(QWidget& page)> texts = {};
    // The defaults are the school names handed to the answer functions, so an answer that builds a
    // text from `school` needs no further setup. A case whose page shows no names sets its own
    // markers.
    QString markerA = QStringLiteral("Alpha");
    QString markerB = QStringLiteral("Bravo");
    // refresh() reads the same lists again (not another class's, say), so rows it showed are kept
    // when that read fails.
    bool refreshReadsTheSame = true;
    // Texts that would claim what no read gave, were they shown after the page's reads failed.
    QStringList untrueAfterFailure = {};
    // A failed reload keeps the rows it read before (figures, unlike rows, go to the dash).
    bool keepsRowsAfterFailedReload = true;
};

using Answer = SchoolSwitchFixture::Answer;

// Turns a function for one row into an answer with a one-row array. The function is captured by
// value because the answer is called later, when a request arrives.
Answer list(std::function<Json(const std::string& school)> row) {
    return [row](const std::string& school) { return Json::array({row(school)}); };
}

// The cast is unchecked, so a case may name only the page type that its own open() creates.
template <typename Page> Page& as(QWidget& page) {
    return static_cast<Page&>(page);
}

PageCase attendance() {
    PageCase subject{
        [](SchoolSwitchFixture& f) {
            f.provide<AcademicsRepository>();
            f.provide<StudentRemoteRepository>();
            f.provide<AttendanceRemoteRepository>();
            f.serve("/api/v1/academics/classes/", [](const std::string& school) {
                return Json::array({{{"id", school + "-c10"},
                                     {"name", "Grade 10"},
                                     {"sections", Json::array({{{"id", school + "-a"}, {"name", "A"}}})}}});
            });
            // The class and section names are the same in both schools. The marker sits in the
            // pupil's name, so it appears when the roster has been read and not as soon as the
            // classes are there.
            f.serve("/api/v1/students/", [](const std::string& school) {
                return Json::array({{{"id", school + "-1"},
                                     {"admission_number", "ADM-1"},
                                     {"full_name", school + " Pupil"},
                                     {"current_class", "Grade 10"},
                                     {"section_name", "A"}}});
            });
            f.serve("/api/v1/attendance/students/", [](const std::string&) { return Json::array(); });
        },
        [](QWidget* window) { return new AttendancePage(window); },
        [](QWidget& page) { as<AttendancePage>(page).reload(); },
        [](QWidget& page) {
            auto& register_ = as<AttendancePage>(page);
            return QList<QWidget*>{register_.saveButton(), register_.markAllButton()};
        },
    };
    // A register that was read and is empty has no rows, and neither has one whose read failed.
    // These two texts belong to the first situation alone.
    subject.untrueAfterFailure = {QStringLiteral("No students registered"),
                                  QStringLiteral("Total Students: 0")};
    return subject;
}

PageCase timetable() {
    return {
        [](SchoolSwitchFixture& f) {
            f.provide<AcademicsRepository>();
            // Year, class, teacher and lesson all carry the school's name, so a leftover from any
            // of these four reads contains marker A.
            f.serve("/api/v1/academics/academic-years/", [](const std::string& school) {
                return Json::array(
                    {{{"id", school + "-y"}, {"name", school + " 2026"}, {"is_current", true}}});
            });
            f.serve("/api/v1/academics/terms/", [](const std::string&) {
                return Json{{"results", Json::array()}};
            });
            f.serve("/api/v1/academics/classes/", [](const std::string& school) {
                return Json::array({{{"id", school + "-c9"},
                                     {"name", school + " Grade 9"},
                                     {"sections", Json::array({{{"id", school + "-a"}, {"name", "A"}}})}}});
            });
            f.serve("/api/v1/academics/periods/", [](const std::string&) { return Json::array(); });
            f.serve("/api/v1/teachers/", [](const std::string& school) {
                return Json::array({{{"id", 7}, {"first_name", school}, {"last_name", "Teacher"}}});
            });
            f.serve("/api/v1/academics/timetable/", [](const std::string& school) {
                return Json::array({{{"id", school + "-e1"},
                                     {"day_of_week", 1},
                                     {"period_name", "Period 1"},
                                     {"subject_name", school + " Mathematics"}}});
            });
        },
        [](QWidget* window) { return new TimetablePage(window); },
        [](QWidget& page) { as<TimetablePage>(page).refreshButton()->click(); },
        [](QWidget& page) {
            auto& timetable = as<TimetablePage>(page);
            // Scheduling is offered in two places, by the page's own button and by the empty
            // state's action. Both are tried after the switch.
            return QList<QWidget*>{timetable.scheduleButton(), timetable.emptyState()->actionButton()};
        },
    };
}

PageCase notifications() {
    return {
        [](SchoolSwitchFixture& f) {
            f.provide<NotificationsRemoteRepository>();
            f.serve(
                "/api/v1/notifications/", list([](const std::string& school) {
                    return Json{{"id", school + "-n1"}, {"title", school + " trip"}, {"message", "Lunch"}};
                }));
            // This answer wraps its rows in `results`, while the notifications above come as a
            // plain array.
            f.serve("/api/v1/notifications/announcements/", [](const std::string& school) {
                return Json{{"results", Json::array({{{"id", school + "-a1"},
                                                      {"title", school + " closed Monday"},
                                                      {"message", "Holiday"}}})}};
            });
        },
        [](QWidget* window) {
            return new NotificationsPage(
                new NotificationReads(slIfRegistered<NotificationsRemoteRepository>()), window);
        },
        [](QWidget& page) { as<NotificationsPage>(page).reload(); },
        [](QWidget& page) {
            auto& feeds = as<NotificationsPage>(page);
            return QList<QWidget*>{feeds.newAnnouncementButton(), feeds.markAllButton()};
        },
        [](QWidget& page) {
            // Leaves the dialog open under A, so that the dialogOver() check after the switch has
            // something to find if the page does not close it.
            as<NotificationsPage>(page).newAnnouncementButton()->click();
            QVERIFY(OverlayDialog::openDialog(&page));
        },
    };
}

PageCase library() {
    // The page is given a pointer to the hook, which must therefore outlive this function. Being
    // static, one hook serves all runs of the library case.
    static QtGlobalKeyHook hook;
    return {
        [](SchoolSwitchFixture& f) {
            f.provide<LibraryRemoteRepository>();
            // Both schools get the same figures (3 copies, 2 available and 1 issued), so these
            // cannot tell the schools apart. The book titles of the copy and the loan do.
            f.serve("/api/v1/library/reports/dashboard/", [](const std::string&) {
                return Json{{"total_copies", 3}, {"available_copies", 2}, {"issued_copies", 1}};
            });
            f.serve("/api/v1/library/copies/", list([](const std::string& school) {
                        return Json{{"id", school + "-c1"},
                                    {"book_title", school + " Dune"},
                                    {"accession_number", "ACC-1"},
                                    {"barcode", "STX-1"}};
                    }));
            f.serve("/api/v1/library/members/", [](const std::string&) { return Json::array(); });
            f.serve("/api/v1/library/issues/", list([](const std::string& school) {
                        return Json{{"id", school + "-i1"},
                                    {"issue_number", "ISS-1"},
                                    {"book_copy", school + "-c1"},
                                    {"book_title", school + " Emma"},
                                    {"accession_number", "ACC-2"},
                                    {"member_number", "MEM-1"},
                                    {"issue_date", "2025-02-20T09:00:00Z"},
                                    {"due_date", "2025-03-20T09:00:00Z"},
                                    {"status", "ISSUED"}};
                    }));
            f.serve("/api/v1/library/fines/", [](const std::string&) { return Json::array(); });
        },
        // The lists' tabs are built when first shown; every list is checked here, so each is asked for.
        [](QWidget* window) {
            auto* desk = new LibraryCirculationPage(&hook, window);
            desk->loansTab();
            desk->catalogueTab();
            desk->finesTab();
            return desk;
        },
        [](QWidget& page) { as<LibraryCirculationPage>(page).loadInitialData(); },
        [](QWidget& page) {
            auto& desk = as<LibraryCirculationPage>(page);
            return QList<QWidget*>{desk.issueTab()->confirmButton(), desk.returnTab()->confirmButton()};
        },
        // A loan picked for return under A must not be returned under B.
        [](QWidget& page) {
            auto& desk = as<LibraryCirculationPage>(page);
            // The copies (which carry the marker) may land before the loans.
            const auto* loans = desk.reads()->loans();
            // constFirst() below needs a row, so the wait covers both a list not yet read and one
            // without loans.
            QVERIFY(QTest::qWaitFor([loans] { return loans->value() && !loans->value()->loans.isEmpty(); },
                                    kLoadedMachineWaitMs));
            desk.handOverLoan(loans->value()->loans.constFirst());
        },
    };
}

PageCase dashboard() {
    PageCase subject{
        [](SchoolSwitchFixture& f) {
            f.provide<ReportsRemoteRepository>();
            // The number itself is the marker here: Alpha has 7341 students and the other school
            // 8462, and neither number contains the other.
            f.serve("/api/v1/reports/students/", [](const std::string& school) {
                return Json{{"total_students", school == "Alpha" ? 7341 : 8462}};
            });
            f.serve("/api/v1/reports/attendance/", [](const std::string&) { return Json::object(); });
            f.serve("/api/v1/reports/fees/", [](const std::string&) { return Json::object(); });
        },
        [](QWidget* window) {
            return new DashboardPage(new DashboardReads(slIfRegistered<ReportsRemoteRepository>()), window);
        },
        [](QWidget& page) { as<DashboardPage>(page).reload(); },
        [](QWidget&) { return QList<QWidget*>{}; },
    };
    // A report that is not known gives an empty string, which contains neither marker. After a
    // switch or a failure the page thus counts as showing no school's figure.
    subject.texts = [](QWidget& page) {
        const ReadState<StudentReportMetricsModel>& report = as<DashboardPage>(page).reads().studentReport();
        return QStringList{report.isKnown() ? QString::number(report.value()->totalStudents) : QString()};
    };
    subject.markerA = QStringLiteral("7341");
    subject.markerB = QStringLiteral("8462");
    // Once the reload has failed the report is no longer known and texts() returns an empty
    // string, so the final check for marker A has to be skipped.
    subject.keepsRowsAfterFailedReload = false;
    return subject;
}

PageCase staff() {
    return {
        [](SchoolSwitchFixture& f) {
            f.provide<StaffRemoteRepository>();
            // Id and employee number are equal in both schools. A row wrongly kept because its id
            // matches would still give itself away by the name, department and branch.
            f.serve("/api/v1/staff/", list([](const std::string& school) {
                        return Json{{"id", 1},
                                    {"employee_id", "EMP-1"},
                                    {"first_name", school},
                                    {"last_name", "Teacher"},
                                    {"department", school + " Sciences"},
                                    {"branch", school + " Campus"}};
                    }));
        },
        [](QWidget* window) { return new StaffPage(window); },
        [](QWidget& page) { as<StaffPage>(page).reload(); },
        [](QWidget&) { return QList<QWidget*>{}; },
    };
}

PageCase students() {
    return {
        [](SchoolSwitchFixture& f) {
            f.provide<StudentRemoteRepository>();
            f.provide<AcademicsRepository>();
            provideStudentClasses();
            f.serve("/api/v1/academics/classes/", list([](const std::string& school) {
                        return Json{{"id", school + "-c1"}, {"name", school + " Grade 10"}};
                    }));
            f.serve("/api/v1/students/", list([](const std::string& school) {
                        return Json{{"id", school + "-s1"},
                                    {"first_name", school},
                                    {"last_name", "Pupil"},
                                    {"admission_number", "A-1"},
                                    {"status", "active"}};
                    }));
        },
        [](QWidget* window) { return new StudentsPage(0, window); },
        [](QWidget& page) { as<StudentsPage>(page).refreshButton()->click(); },
        [](QWidget& page) { return QList<QWidget*>{as<StudentsPage>(page).enrollButton()}; },
    };
}

PageCase classes() {
    return {
        [](SchoolSwitchFixture& f) {
            f.provide<AcademicsRepository>();
            f.serve("/api/v1/academics/classes/", list([](const std::string& school) {
                        return Json{{"id", school + "-c1"},
                                    {"name", school + " Grade 10"},
                                    {"sections", Json::array({{{"id", school + "-a"}, {"name", "A"}}})}};
                    }));
            // Answered empty for both schools, which leaves the class name as the only text with
            // the marker. The two cases derived from this one serve some of the same paths again
            // with rows.
            for (const char* path :
                 {"/api/v1/academics/class-subjects/", "/api/v1/academics/subjects/", "/api/v1/teachers/",
                  "/api/v1/academics/periods/", "/api/v1/academics/academic-years/",
                  "/api/v1/academics/terms/", "/api/v1/tenants/branches/", "/api/v1/staff/"})
                f.serve(path, [](const std::string&) { return Json::array(); });
            f.serve("/api/v1/academics/approvals/pending/",
                    [](const std::string&) { return Json::object(); });
            f.serve("/api/v1/academics/approvals/summary/",
                    [](const std::string&) { return Json::object(); });
            f.provide<StudentRemoteRepository>();
            f.serve("/api/v1/students/", [](const std::string&) { return Json::array(); });
        },
        [](QWidget* window) { return new ClassesPage(0, window); },
        [](QWidget& page) { as<ClassesPage>(page).loadBackendData(); },
        [](QWidget& page) { return QList<QWidget*>{as<ClassesPage>(page).createClassButton()}; },
    };
}

// The roster of the first tab reads by itself when another section is chosen: that read is the
// one held under A.
PageCase classesRoster() {
    PageCase subject = classes();
    // Copied before subject.serve is replaced below. The new function needs the old one, and
    // `subject` itself is a local that will be gone when the function runs.
    const auto serveLists = subject.serve;
    subject.serve = [serveLists](SchoolSwitchFixture& f) {
        // The shared routes go first, so that the ones served below for the same paths take
        // precedence.
        serveLists(f);
        // Two sections give refresh() another one to choose. The class name leaves the school out,
        // so the marker comes from the roster's pupil alone.
        f.serve("/api/v1/academics/classes/", list([](const std::string& school) {
                    return Json{{"id", school + "-c1"},
                                {"name", "Grade 10"},
                                {"sections", Json::array({{{"id", school + "-a"}, {"name", "A"}},
                                                          {{"id", school + "-b"}, {"name", "B"}}})}};
                }));
        f.serve("/api/v1/students/", list([](const std::string& school) {
                    return Json{{"id", school + "-s1"},
                                {"first_name", school},
                                {"last_name", "Pupil"},
                                {"admission_number", "R-1"},
                                {"status", "active"}};
                }));
    };
    subject.refresh = [](QWidget& page) {
        auto& classes = as<ClassesPage>(page);
        // A copy, so the ids passed to selectClass() do not depend on the selection that the call
        // changes. With sections A and B, constLast() picks "Alpha-b" under school Alpha.
        const AcademicClassModel chosen = classes.currentClass();
        classes.selectClass(chosen.id, chosen.sections.constLast().id);
    };
    // Section B's roster is another list. If its read fails, the rows of the section shown before
    // must not stand in for it.
    subject.refreshReadsTheSame = false;
    return subject;
}

// The syllabus tab, open, shows the chosen class's subjects, read when another class is chosen.
PageCase classesSyllabus() {
    PageCase subject = classes();
    const auto serveLists = subject.serve;
    subject.serve = [serveLists](SchoolSwitchFixture& f) {
        serveLists(f);
        // Neither class name carries the school, so the marker can only come from the subject row.
        // The second class is there for refresh() to move to.
        f.serve("/api/v1/academics/classes/", [](const std::string& school) {
            return Json::array({{{"id", school + "-c1"}, {"name", "Grade 9"}},
                                {{"id", school + "-c2"}, {"name", "Grade 10"}}});
        });
        f.serve("/api/v1/academics/class-subjects/", list([](const std::string& school) {
                    return Json{{"id", school + "-cs1"}, {"subject_name", school + " Physics"}};
                }));
    };
    // Opens on the syllabus tab directly, because the subjects are read for a tab that is open.
    subject.open = [](QWidget* window) { return new ClassesPage(ClassesPage::SyllabusTab, window); };
    subject.refresh = [](QWidget& page) {
        auto& classes = as<ClassesPage>(page);
        // constLast() needs a class list that has been read and is not empty. With the two classes
        // above it picks the one whose id ends in "-c2".
        classes.selectClass(classes.reads().classes()->valueOrEmpty().constLast().id);
    };
    subject.refreshReadsTheSame = false;
    return subject;
}

// An unpaid invoice: a total of 1500.00 less 0.00 paid leaves a balance of 1500.00. The school's
// name is in both the invoice number and the pupil's name.
Json invoiceOf(const std::string& school) {
    return Json{{"id", school + "-i1"},
                {"invoice_number", "INV-" + school},
                {"student_name", school + " Pupil"},
                {"issue_date", "2025-03-05"},
                {"due_date", "2025-03-20"},
                {"total_amount", "1500.00"},
                {"paid_amount", "0.00"},
                {"balance", "1500.00"},
                {"status", "ISSUED"}};
}

PageCase fees() {
    return {
        [](SchoolSwitchFixture& f) {
            provideFeeDesk(f);
            f.serve("/api/v1/fees/invoices/", list(invoiceOf));
            f.serve("/api/v1/fees/payments/", list([](const std::string& school) {
                        return Json{{"id", school + "-p1"},
                                    {"payment_number", "PAY-" + school},
                                    {"invoice_number", "INV-" + school},
                                    {"student_name", school + " Payer"},
                                    {"amount", "100.00"},
                                    {"payment_date", "2026-03-05T14:30:00"},
                                    {"payment_method", "CASH"},
                                    {"status", "COMPLETED"}};
                    }));
        },
        [](QWidget* window) { return new FeesPage(std::chrono::milliseconds(10), window); },
        [](QWidget& page) { as<FeesPage>(page).refreshButton()->click(); },
        [](QWidget& page) {
            auto& fees = as<FeesPage>(page);
            return QList<QWidget*>{fees.collectButton(), fees.collectTab()->openButton()};
        },
        [](QWidget& page) {
            as<FeesPage>(page).collectButton()->click();
            // Waits for the dialog instead of checking at once, since it need not be open when
            // click() returns.
            QTRY_VERIFY(OverlayDialog::openDialog(&page));
        },
    };
}

PageCase exams() {
    PageCase subject{
        [](SchoolSwitchFixture& f) {
            provideMarksEntry(f);
            f.serve("/api/v1/academics/classes/", [](const std::string& school) {
                // For school Alpha, grade("-c9", " Grade 9") gives the id "Alpha-c9", the name
                // "Alpha Grade 9" and a section with the id "Alpha-c9a".
                const auto grade = [&school](const std::string& id, const std::string& name) {
                    return Json{{"id", school + id},
                                {"name", school + name},
                                {"sections", Json::array({{{"id", school + id + "a"}, {"name", "A"}}})}};
                };
                return Json::array({grade("-c10", " Grade 10"), grade("-c9", " Grade 9")});
            });
            f.serve("/api/v1/academics/class-subjects/", [](const std::string& school) {
                return Json::array({{{"id", school + "-cs1"}, {"subject_name", school + " Mathematics"}}});
            });
            f.serve("/api/v1/students/", list([](const std::string& school) {
                        return Json{{"id", school + "-st1"},
                                    {"first_name", school},
                                    {"last_name", "Pupil"},
                                    {"admission_number", "R-01"}};
                    }));
        },
        [](QWidget* window) { return new MarksEntryPage(window); },
        [](QWidget& page) {
            QComboBox* classes = as<MarksEntryPage>(page).classSelector();
            // Swaps between the two classes served above: index 0 becomes 1, and 1 becomes 0. This
            // relies on the selector having exactly these two entries, one of them chosen.
            classes->setCurrentIndex(1 - classes->currentIndex());
        },
        [](QWidget& page) { return QList<QWidget*>{as<MarksEntryPage>(page).saveButton()}; },
    };
    subject.refreshReadsTheSame = false; // another class's students
    return subject;
}

// The search dialog stands in for a page: it shows the active school's records as hits.
PageCase globalSearch() {
    return {
        [](SchoolSwitchFixture& f) {
            f.database = makeTestDatabase(f.keys, f.dir.path());
            AppDatabase* store = f.database.get();
            DioClient* client = &f.client;
            // The factory runs at the first lookup, after this function has returned. It therefore
            // captures pointers to the database and client held by the fixture, which must live as
            // long as the coordinator uses them.
            ServiceLocator::instance().registerLazySingleton<GlobalSearchCoordinator>(
                [store, client] { return std::make_unique<GlobalSearchCoordinator>(*store, *client); });
            f.serve("/api/v1/students/", list([](const std::string& school) {
                        return Json{{"id", school + "-s1"}, {"full_name", school + " Pupil"}};
                    }));
            f.serve("/api/v1/staff/", [](const std::string&) { return Json::array(); });
            f.serve("/api/v1/fees/invoices/", [](const std::string&) { return Json::array(); });
        },
        [](QWidget* window) {
            GlobalSearchDialog* dialog = GlobalSearchDialog::open(
                window, new RecordSearchReads(slIfRegistered<GlobalSearchCoordinator>()),
                std::chrono::milliseconds(1));
            // The query fits "Alpha Pupil" and "Bravo Pupil" alike, so the same search has a hit
            // in either school.
            dialog->searchField()->setText(QStringLiteral("pupil"));
            // Starts the search at once, so that the dialog has a read under way when it opens, as
            // the pages do.
            dialog->searchNow();
            return static_cast<QWidget*>(dialog);
        },
        [](QWidget& page) { as<GlobalSearchDialog>(page).searchNow(); },
        [](QWidget&) { return QList<QWidget*>{}; },
    };
}

// Holds functions that build a case, not finished cases, so each run starts from a fresh PageCase.
// The keys become row names in both data-driven tests; an entry added here goes through the switch
// scenario and all three failure runs.
const QHash<QString, std::function<PageCase()>>& pageCases() {
    static const QHash<QString, std::function<PageCase()>> cases{
        {QStringLiteral("attendance"), attendance},
        {QStringLiteral("timetable"), timetable},
        {QStringLiteral("notifications"), notifications},
        {QStringLiteral("library"), library},
        {QStringLiteral("dashboard"), dashboard},
        {QStringLiteral("staff"), staff},
        {QStringLiteral("students"), students},
        {QStringLiteral("classes"), classes},
        {QStringLiteral("classes roster"), classesRoster},
        {QStringLiteral("classes syllabus"), classesSyllabus},
        {QStringLiteral("fees"), fees},
        {QStringLiteral("exams"), exams},
        {QStringLiteral("global search"), globalSearch},
    };
    return cases;
}

// A dialog open over the window other than the page itself (the search dialog is one).
bool dialogOver(QWidget& page) {
    const OverlayDialog* open = OverlayDialog::openDialog(&page);
    // For the global search the open dialog is the page under test, which must not count as a
    // dialog over itself.
    return open && open != &page;
}

// Uses the case's own texts if it has any, and the widgets' texts otherwise. The match is by
// substring, so "Alpha" is found in "Alpha Pupil".
bool shows(const PageCase& subject, QWidget& page, const QString& marker) {
    if (!subject.texts)
        return shows(page, marker);
    for (const QString& text : subject.texts(page)) {
        if (text.contains(marker))
            return true;
    }
    return false;
}

// What the page's lists and figures say about their reads, asked of the widgets.
QList<ListStateView*> listsOf(QWidget& page) {
    // Finds lists at any depth, including those on tabs not shown. Callers for whom visibility
    // matters have to check it themselves.
    return page.findChildren<ListStateView*>();
}

// Asks the lists only. A page without any counts as not running straight away, whatever its
// figures are doing, so a wait on this alone says nothing about cards.
bool readsRunning(QWidget& page) {
    for (const ListStateView* list : listsOf(page)) {
        if (list->state() == ListStateView::State::Loading)
            return true;
    }
    return false;
}

bool anyListIn(QWidget& page, ListStateView::State state) {
    for (const ListStateView* list : listsOf(page)) {
        if (list->state() == state)
            return true;
    }
    return false;
}

// A failed read is told by a list in its failed state or, on a page of figures, by every card
// saying why its figure is missing (each card has a read of its own, all failing here).
bool failureShown(QWidget& page) {
    if (anyListIn(page, ListStateView::State::Failed))
        return true;
    // Without this flag a page with no visible card would pass the loop and count as showing a
    // failure.
    bool anyCard = false;
    for (const FigureCard* card : page.findChildren<FigureCard*>()) {
        if (!card->isVisible())
            continue;
        // One visible card without a reason decides the answer: if two of three cards explain
        // themselves, the result is still false, and the caller goes on waiting for the third.
        if (card->unavailableReason().isEmpty())
            return false;
        anyCard = true;
    }
    return anyCard;
}

// Visible texts that carry `message`, outside the lists that show it as their own failure.
int timesShown(QWidget& page, const QString& message) {
    int times = 0;
    for (const QLabel* label : page.findChildren<QLabel*>()) {
        // Counts labels, not occurrences: a label that repeats the message adds one. Any visible
        // label below the page is counted, whichever widget it sits in.
        if (label->isVisible() && label->text().contains(message))
            ++times;
    }
    return times;
}

// The page's reads that failed, lists and figures alike: each may say so once.
int failedReads(QWidget& page) {
    int failed = 0;
    // Only reads in the page's own object tree are found, so a read has to be parented there to be
    // counted. Reads behind hidden tabs count too.
    for (const ReadStatus* read : page.findChildren<ReadStatus*>())
        failed += read->phase() == ReadStatus::Phase::Failed ? 1 : 0;
    return failed;
}

// Named for what happened: a server that answered with an error was reached.
const QStringList kNotReachedWords{QStringLiteral("could not be reached"), QStringLiteral("Unable to reach"),
                                   QStringLiteral("internet connection"),
                                   QStringLiteral("network connection")};
// May appear at most once per failed read while the server fails, and nowhere once Retry has
// succeeded.
const QString kServerError = QStringLiteral("A server error occurred");

} // namespace

class PagesFollowTheSchoolTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Loaded with school A; a read under A is still out when the user switches to B, whose first
    // read the backend holds back. Nothing of A may stay on screen or be written under B, A's late
    // answer must not bring it back, and B's rows come when its read is released.
    void aSwitchClearsHoldsAndReloads_data() {
        QTest::addColumn<QString>("page");
        QStringList names = pageCases().keys();
        // QHash gives its keys in no fixed order, so they are sorted to keep the rows in the same
        // order from run to run.
        names.sort();
        for (const QString& name : names)
            QTest::newRow(name.toUtf8().constData()) << name;
    }

    void aSwitchClearsHoldsAndReloads() {
        QFETCH(QString, page);
        const PageCase subject = pageCases().value(page)();
        SchoolSwitchFixture f;
        subject.serve(f);
        QWidget* shown = subject.open(&f.window);
        shown->resize(1200, 760);
        f.window.show();
        // Rebuilt at each use, so a failure message lists the texts on screen at that moment and
        // not those from the start.
        const auto what = [&] { return shownTexts(*shown).join(" | ").toUtf8(); };
        // A's data has to be on screen first; otherwise its absence after the switch would prove
        // nothing.
        QTRY_VERIFY2_WITH_TIMEOUT(shows(subject, *shown, subject.markerA), what().constData(),
                                  kLoadedMachineWaitMs);
        if (subject.prepare) {
            subject.prepare(*shown);
            // A QVERIFY that fails inside prepare() leaves only that callback, so the test has to
            // stop itself here.
            if (QTest::currentTestFailed())
                return;
        }

        // Set up before the refresh, like the request count on the next line, so that both cover
        // the requests it sends. If 5 requests were recorded by now, mid(5) further down starts
        // with the first one after this point.
        const AnswersTaken taken(f.client);
        const qsizetype beforeLateA = f.backend.requests().size();
        // The hold has to be in place before refresh(), or the answer could arrive before the
        // switch. The returned number identifies the hold in waitingAt() and release().
        const int lateA = f.holdSchool(QStringLiteral("A"));
        subject.refresh(*shown);
        QTRY_VERIFY_WITH_TIMEOUT(f.backend.waitingAt(lateA) > 0, kLoadedMachineWaitMs);
        // Placed before the switch, because the page may ask for B's data during switchTo()
        // itself.
        const int firstB = f.holdSchool(QStringLiteral("B"));
        f.switchTo(QStringLiteral("B"));

        // Checked without waiting: A's data must be gone by the time switchTo() returns, while B's
        // first read is still held back.
        QVERIFY2(!shows(subject, *shown, subject.markerA), what().constData());
        QVERIFY(!dialogOver(*shown));
        // The baseline for the two later comparisons. It is taken before the clicks, so a write
        // caused by any of them raises the count.
        const int sentBefore = f.writesSent();
        for (QWidget* control : subject.writes(*shown)) {
            // A disabled or hidden control already keeps the user from writing, so only those that
            // can be used are clicked.
            if (control->isEnabled() && control->isVisible())
                QTest::mouseClick(control, Qt::LeftButton);
        }
        // The shortcut could save without going through any button, so it is tried for every case,
        // even one that lists no controls.
        QTest::keyClick(shown, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!dialogOver(*shown));

        f.backend.release(lateA);
        // No request for A is held any longer, but its answers may still be on their way to the
        // client; the wait further down covers that.
        QTRY_COMPARE_WITH_TIMEOUT(f.backend.waitingAt(lateA), 0, kLoadedMachineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(f.backend.waitingAt(firstB) > 0, kLoadedMachineWaitMs);
        // A's answers land meanwhile (or were dropped with their reads at the switch).
        const QList<RecordedRequest> heldA = f.backend.requests().mid(beforeLateA);
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(heldA.begin(), heldA.end(),
                                             [&](const RecordedRequest& request) {
                                                 // The slice can also contain requests sent for B,
                                                 // which pass by this first condition. A request for
                                                 // A passes once an answer for its path has been
                                                 // taken.
                                                 return request.header(QStringLiteral("X-Tenant-ID")) !=
                                                            QLatin1String("A") ||
                                                        taken.to(request.path) > 0;
                                             }),
                                 kLoadedMachineWaitMs);
        // The same check as right after the switch, repeated because A's late answers have now had
        // their chance to bring the old rows back.
        QVERIFY2(!shows(subject, *shown, subject.markerA), what().constData());
        QCOMPARE(f.writesSent(), sentBefore);

        f.backend.release(firstB);
        // B's data may appear only now, as its first read was held until the line above.
        QTRY_VERIFY_WITH_TIMEOUT(shows(subject, *shown, subject.markerB), kLoadedMachineWaitMs);
        QVERIFY2(!shows(subject, *shown, subject.markerA), what().constData());
        QCOMPARE(f.writesSent(), sentBefore);
        delete shown;
    }

    // Each page's lists, figures and counts say what its reads gave, asked of its widgets: after a
    // first read that failed, nothing reads as read; after a failed reload the rows stay, not
    // current; after the server is back, Retry makes every list current and the failure goes.
    void readsDecideWhatEachPageSays_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("run");
        QStringList names = pageCases().keys();
        names.sort();
        for (const QString& name : names) {
            // Thirteen pages with three runs each give 39 rows, such as "fees: first read
            // failing". The test body compares these texts literally, so a change of wording has
            // to be made in both places.
            for (const char* run :
                 {"first read failing", "reload failing after a good read", "Retry after the server returns"})
                QTest::newRow(qPrintable(name + QStringLiteral(": ") + QLatin1String(run)))
                    << name << QString::fromLatin1(run);
        }
    }

    void readsDecideWhatEachPageSays() {
        QFETCH(QString, page);
        QFETCH(QString, run);
        const PageCase subject = pageCases().value(page)();
        SchoolSwitchFixture f;
        subject.serve(f);
        // True for two of the three runs: the Retry run begins with the same failure and the same
        // checks as the first, and goes on from there.
        const bool failFirst = run != QLatin1String("reload failing after a good read");
        // Set before the page is opened, because its first reads may start at once.
        f.failReads(failFirst);
        QWidget* shown = subject.open(&f.window);
        shown->resize(1024, 680);
        f.window.show();
        const auto what = [&] { return shownTexts(*shown).join(" | ").toUtf8(); };

        if (failFirst) {
            // Both parts are needed: one list may have failed while another is still loading, and
            // the checks below are meant for a page that has settled.
            QTRY_VERIFY2_WITH_TIMEOUT(!readsRunning(*shown) && failureShown(*shown),
                                      what().constData(), kLoadedMachineWaitMs);
            QVERIFY2(!anyListIn(*shown, ListStateView::State::Loaded), what().constData());
            for (const FigureCard* card : shown->findChildren<FigureCard*>())
                QVERIFY2(!card->isKnown(), qPrintable(card->title()));
            for (const ListStateView* list : listsOf(*shown)) {
                // No count at all, as opposed to 0, which would claim that the list was read and
                // found empty.
                QCOMPARE(list->knownCount(), std::nullopt);
                for (const QString& words : kNotReachedWords)
                    QVERIFY2(!list->failureReason().contains(words), qPrintable(list->failureReason()));
            }
            for (const QString& untrue : subject.untrueAfterFailure)
                QVERIFY2(!shownTexts(*shown).join(" | ").contains(untrue), qPrintable(untrue));
            // An upper limit, not an equality, because a failure on a hidden tab shows no visible
            // label. With three failed reads the message may appear up to three times.
            QVERIFY2(timesShown(*shown, kServerError) <= failedReads(*shown), what().constData());
            if (run == QLatin1String("first read failing")) {
                delete shown;
                return;
            }
            // The server is back: Retry wherever a failure offers it (a list, a figures notice); a
            // page that offers none is read again as its own refresh does (pull to refresh).
            f.failReads(false);
            // The buttons are collected first and clicked afterwards, since a click can change the
            // page. A QPointer turns null if its button is deleted in the meantime.
            QList<QPointer<QAbstractButton>> retries;
            for (QAbstractButton* button : shown->findChildren<QAbstractButton*>()) {
                if (button->isVisible() && button->text() == QLatin1String("Retry"))
                    retries << button;
            }
            for (const QPointer<QAbstractButton>& retry : std::as_const(retries)) {
                // An earlier Retry may have removed or hidden this button, in which case there is
                // nothing left to click.
                if (retry && retry->isVisible())
                    QTest::mouseClick(retry, Qt::LeftButton);
            }
            // A list on a tab not shown is retried as the user would on opening that tab.
            for (ListStateView* list : listsOf(*shown)) {
                if (!list->isVisible() && list->state() == ListStateView::State::Failed) {
                    // Uses click() and not a simulated mouse press, because the button is on a tab
                    // that is not shown.
                    list->failedPage()->retryButton()->click();
                    // Recorded so that the list is not empty; otherwise refresh() would be called
                    // below on top of this retry.
                    retries << list->failedPage()->retryButton();
                }
            }
            if (retries.isEmpty())
                subject.refresh(*shown);
            QTRY_VERIFY2_WITH_TIMEOUT(shows(subject, *shown, subject.markerA), what().constData(),
                                      kLoadedMachineWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(!readsRunning(*shown), kLoadedMachineWaitMs);
            for (const ListStateView* list : listsOf(*shown)) {
                // The checks on state and notice are limited to what the user can see at this
                // point.
                if (!list->isVisible())
                    continue;
                QVERIFY2(list->state() != ListStateView::State::Failed, qPrintable(list->failureReason()));
                QVERIFY(!list->staleNotice()->isVisible());
            }
            QCOMPARE(timesShown(*shown, kServerError), 0);
            delete shown;
            return;
        }

        QTRY_VERIFY2_WITH_TIMEOUT(shows(subject, *shown, subject.markerA), what().constData(),
                                  kLoadedMachineWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!readsRunning(*shown), kLoadedMachineWaitMs);
        QList<ListStateView*> withRows;
        for (ListStateView* list : listsOf(*shown)) {
            // Being loaded is not enough, as a list that was read and is empty shows another page.
            // Only lists with rows can prove below that their rows stayed.
            if (list->state() == ListStateView::State::Loaded && list->shownPage() == list->rowsPage())
                withRows << list;
        }
        // Set after the first load has finished, so that only the reload meets the failure.
        f.failReads(true);
        subject.refresh(*shown);
        QTRY_VERIFY2_WITH_TIMEOUT(!readsRunning(*shown) && failureShown(*shown),
                                  what().constData(), kLoadedMachineWaitMs);
        for (const FigureCard* card : shown->findChildren<FigureCard*>())
            QVERIFY2(!card->isKnown(), qPrintable(card->title()));
        for (const ListStateView* list : std::as_const(withRows)) {
            if (list->state() != ListStateView::State::Failed)
                continue; // a list the reload did not read again
            // Holds even where the old rows stay on screen: they are no longer current, so their
            // number is not offered as a known count.
            QCOMPARE(list->knownCount(), std::nullopt);
            if (subject.refreshReadsTheSame) {
                QCOMPARE(list->shownPage(), list->rowsPage());
                // isVisibleTo() asks whether the notice would show if the list did, so a list on a
                // hidden tab can be checked as well.
                QVERIFY(list->staleNotice()->isVisibleTo(list));
            } else {
                // The refresh asked for another class or section, so the rows read before belong
                // to something else and must be out of sight.
                QVERIFY(list->shownPage() != list->rowsPage());
            }
        }
        // The first flag leaves out the cases that move to another class or section, the second
        // the dashboard, whose figures are dropped on failure.
        if (subject.refreshReadsTheSame && subject.keepsRowsAfterFailedReload)
            QVERIFY2(shows(subject, *shown, subject.markerA), what().constData());
        delete shown;
    }

    // What the user may do is worked out again for the new school: a super administrator who is a
    // teacher at school B is offered no scheduling there.
    void theTimetableAsksTheRoleAgain() {
        const PageCase subject = timetable();
        SchoolSwitchFixture f;
        subject.serve(f);
        auto* page = static_cast<TimetablePage*>(subject.open(&f.window));
        f.window.show();
        QTRY_VERIFY_WITH_TIMEOUT(shows(*page, "Alpha"), kLoadedMachineWaitMs);
        // Shows that scheduling is allowed under A, so that its refusal after the switch is a real
        // change.
        QVERIFY(page->canSchedule());
        QVERIFY(page->scheduleButton()->isVisible());

        // The role is changed before the switch, so the page finds the teacher's rights when it
        // works them out again for B.
        f.sessions.session->user.role = QStringLiteral("teacher");
        f.sessions.session->user.isSuperuser = false;
        f.switchTo(QStringLiteral("B"));

        // Checked straight after the switch, before B's lessons are awaited: the old permission
        // must not last until the data comes.
        QVERIFY(!page->canSchedule());
        QVERIFY(!page->scheduleButton()->isVisible());
        QVERIFY(!page->emptyState()->actionButton()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(shows(*page, "Bravo"), kLoadedMachineWaitMs);
        // Asked again because the arrival of B's data must not bring the permission back.
        QVERIFY(!page->canSchedule());
        delete page;
    }
};

// The pages are widgets and need a full QApplication, which QTEST_MAIN sets up when the widgets
// module is in use.
QTEST_MAIN(PagesFollowTheSchoolTest)
#include "tst_PagesFollowTheSchool.moc"
