/*
 * Puts the classes page in front of a fake backend for widget tests. The constructor registers the
 * repositories on one shared client and stubs the page's reads; open() then builds the page on a
 * tab and waits for its first load. Tests set their own answers before open(), act on the page,
 * and inspect what was sent through the backend or lastBody(). The snack helpers read the message
 * shown for a given anchor widget.
 */
#pragma once

#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/academics/presentation/ClassesPage.h"
#include "features/branches/data/repositories/BranchRemoteRepository.h"
#include "features/students/data/repositories/StudentRemoteRepository.h"
#include "support/EventTurns.h"
#include "support/SessionFixture.h"
#include "ui/widgets/SnackBar.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace classestabs {

inline const QString kApi = QStringLiteral("/api/v1");
inline const QString kClasses = kApi + "/academics/classes/";
inline const QString kClassSubjects = kApi + "/academics/class-subjects/";
inline const QString kSubjects = kApi + "/academics/subjects/";
inline const QString kTeachers = kApi + "/teachers/";
inline const QString kSummary = kApi + "/academics/approvals/summary/";
inline const QString kPending = kApi + "/academics/approvals/pending/";

// A signed-in user (or none) with the academic, campus and student repositories over the fake
// backend; every list the classes page loads is answered, empty unless a test answers it first.
struct ClassesPageTabFixture : SessionFixture {
    // Parent of the pages that open() returns. A page must be destroyed before this window, or the
    // window deletes it first and the caller's unique_ptr dangles; a local page declared after the
    // fixture meets this.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();

    explicit ClassesPageTabFixture(
        std::optional<AuthSession> session = sessionFor(QStringLiteral("school_admin")))
        : SessionFixture(std::move(session)) {
        // The factories run only at the first lookup and keep this address, so the client must
        // still be alive then.
        DioClient* shared = &client;
        ServiceLocator& locator = ServiceLocator::instance();
        locator.registerLazySingleton<AcademicsRepository>(
            [shared] { return std::make_unique<AcademicsRepository>(*shared); });
        locator.registerLazySingleton<BranchRemoteRepository>(
            [shared] { return std::make_unique<BranchRemoteRepository>(*shared); });
        locator.registerLazySingleton<StudentRemoteRepository>(
            [shared] { return std::make_unique<StudentRemoteRepository>(*shared); });
        for (const QString& path :
             {kClasses, kClassSubjects, kSubjects, kTeachers, kApi + "/academics/periods/",
              kApi + "/academics/academic-years/", kApi + "/academics/terms/", kApi + "/tenants/branches/",
              kApi + "/staff/", kApi + "/students/"})
            backend.on("GET", path, FakeResponse::json(200, "[]"));
        // These two reads answer with an object instead of a list, so they are stubbed apart from
        // the loop.
        backend.on("GET", kSummary, FakeResponse::json(200, "{}"));
        backend.on("GET", kPending, FakeResponse::json(200, "{}"));
        window->resize(1280, 800);
        window->show();
    }
    // Destroys the window and its remaining children while the base fixture's client and backend
    // still exist.
    ~ClassesPageTabFixture() { window.reset(); }
    ClassesPageTabFixture(const ClassesPageTabFixture&) = delete;
    ClassesPageTabFixture& operator=(const ClassesPageTabFixture&) = delete;

    // The page on `tab`, once its first load ended (none runs without a user).
    std::unique_ptr<ClassesPage> open(int tab) {
        auto page = std::make_unique<ClassesPage>(tab, window.get());
        // Attached before show(), so a load that ends early is still counted; the wait below
        // checks the count and does not need a fresh signal.
        QSignalSpy loaded(page.get(), &ClassesPage::loadFinished);
        page->resize(1240, 760);
        page->show();
        // The page reads the structure whoever is signed in, so every role waits for its load.
        [[maybe_unused]] const bool settled = QTest::qWaitFor([&] { return !loaded.isEmpty(); }, kLoadedMachineWaitMs);
        // Neither wait fails the test by itself: after a timeout the page is returned as it
        // stands.
        [[maybe_unused]] const bool delivered = postedEventsDelivered();
        return page;
    }

    // Parses the latest matching request. With none sent it gives a null JSON value, which avoids
    // calling last() on an empty list.
    nlohmann::ordered_json lastBody(const QString& method, const QString& path) const {
        const auto sent = backend.requestsTo(method, path);
        return sent.isEmpty() ? nlohmann::ordered_json()
                              : nlohmann::ordered_json::parse(sent.last().body.toStdString());
    }
};

inline QString snackText(QWidget* anchor) {
    SnackBar* bar = SnackBar::current(anchor);
    return bar ? bar->message() : QString();
}

// False when no bar is shown as well as when the bar is of another kind; check snackText() too to
// tell these apart.
inline bool snackIsError(QWidget* anchor) {
    SnackBar* bar = SnackBar::current(anchor);
    return bar && bar->kind() == SnackBar::Kind::Error;
}

} // namespace classestabs
