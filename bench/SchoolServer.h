// A school's server at its full size, run in a child process so that its work never counts in the
// client's figures: 10,000 students, 10,000 invoices (and the receivables report over them), 5,000
// notifications and 10,000 loans, each list whole or in the pages a read asks for, one class with a
// section, and every other list a page reads empty. With a class size, a read of the students of a
// class gets that many of them (the register and the marks sheet of one large class).
#pragma once

#include "SchoolAnswers.h"
#include "support/FakeBackend.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

namespace schoolserver {

constexpr int kStudents = 10000;
constexpr int kInvoices = 10000;
constexpr int kNotifications = 5000;
constexpr int kLoans = 10000;
using Json = nlohmann::ordered_json;

inline Json students() {
    Json list = Json::array();
    for (int i = 0; i < kStudents; ++i) {
        const std::string n = std::to_string(i);
        list.push_back({{"id", "7b2d41c0-1f3e-4a5b-9c8d-" + std::to_string(300000000000 + i)},
                        {"admission_number", "ADM-2026-" + n},
                        {"roll_number", std::to_string(i % 60 + 1)},
                        {"first_name", "Student"},
                        {"last_name", "Number " + n},
                        {"full_name", "Student Number " + n},
                        {"email", "student" + n + "@school.test"},
                        {"phone", "+92 300 " + std::to_string(1000000 + i)},
                        {"gender", i % 2 ? "MALE" : "FEMALE"},
                        {"date_of_birth", "2012-04-15"},
                        {"current_class", "Grade " + std::to_string(i % 12 + 1)},
                        {"section_name", i % 3 ? "A" : "B"},
                        {"status", i % 20 ? "ACTIVE" : "INACTIVE"},
                        {"created_at", "2025-08-01T09:00:00Z"}});
    }
    return list;
}

inline Json notifications() {
    Json list = Json::array();
    for (int i = 0; i < kNotifications; ++i)
        list.push_back({{"id", "n" + std::to_string(i)},
                        {"title", "Notification " + std::to_string(i)},
                        {"message", "Fee voucher for March is ready to collect"},
                        {"is_read", i % 2 == 1},
                        {"created_at", "2026-03-05T08:07:00Z"}});
    return list;
}

inline QByteArray bytesOf(const Json& json) {
    return QByteArray::fromStdString(json.dump());
}

// A list answer that honours "page" and "page_size" when a read asks for pages, else the whole list.
// With `classSize`, a read that names a class ("academic_class") reads the first `classSize` rows.
inline FakeBackend::Handler pagedList(const Json& list, int classSize = 0) {
    auto all = std::make_shared<Json>(list);
    auto ofClass = std::make_shared<Json>(Json::array());
    for (int i = 0; i < classSize && i < int(list.size()); ++i)
        ofClass->push_back(list[std::size_t(i)]);
    auto whole = std::make_shared<QByteArray>(bytesOf(list));
    auto classWhole = std::make_shared<QByteArray>(bytesOf(*ofClass));
    return [all, ofClass, whole, classWhole](const RecordedRequest& request) {
        const bool classRead =
            !ofClass->empty() && !request.queryValue(QStringLiteral("academic_class")).isEmpty();
        const Json& rows = classRead ? *ofClass : *all;
        const int size = request.queryValue(QStringLiteral("page_size")).toInt();
        if (size <= 0)
            return FakeResponse::json(200, classRead ? *classWhole : *whole);
        const int page = std::max(1, request.queryValue(QStringLiteral("page")).toInt());
        Json slice = Json::array();
        for (std::size_t i = std::size_t(page - 1) * std::size_t(size);
             i < rows.size() && i < std::size_t(page) * std::size_t(size); ++i)
            slice.push_back(rows[i]);
        return FakeResponse::json(200, bytesOf(slice));
    };
}

inline void serveSchool(FakeBackend& backend, int classSize) {
    const auto get = [&backend](const char* path, FakeBackend::Handler handler) {
        backend.on("GET", QString::fromLatin1("/api/v1") + QLatin1String(path), std::move(handler));
    };
    const auto answer = [&backend](const char* path, const QByteArray& body) {
        backend.on("GET", QString::fromLatin1("/api/v1") + QLatin1String(path),
                   FakeResponse::json(200, body));
    };
    const Json bills = schoolanswers::invoices(kInvoices);
    get("/students/", pagedList(students(), classSize));
    get("/fees/invoices/", pagedList(bills));
    get("/notifications/", pagedList(notifications()));
    get("/library/issues/", pagedList(schoolanswers::loans(kLoans)));
    answer("/finance/reports/receivables/", bytesOf(Json{{"total_outstanding", "124995000.00"},
                                                         {"total_overdue", "62497500.00"},
                                                         {"total_invoices_count", kInvoices},
                                                         {"aging_0_30", "0.00"},
                                                         {"aging_31_60", "0.00"},
                                                         {"aging_61_90", "0.00"},
                                                         {"aging_over_90", "124995000.00"},
                                                         {"invoices", bills}}));
    answer("/academics/classes/",
           R"([{"id": "c7", "name": "Grade 7", "sections": [{"id": "s7b", "name": "B"}]}])");
    answer("/notifications/unread-count/", R"({"unread_count": 2500})");
    answer("/library/reports/dashboard/",
           R"({"total_copies": 12000, "available_copies": 2000, "issued_copies": 10000})");
    for (const char* empty :
         {"/fees/payments/", "/students/enrollments/", "/parents/", "/staff/", "/teachers/",
          "/academics/subjects/", "/academics/class-subjects/", "/academics/periods/",
          "/academics/academic-years/", "/academics/terms/", "/academics/timetable/",
          "/academics/approvals/pending/", "/attendance/students/", "/library/copies/", "/library/members/",
          "/library/fines/", "/notifications/announcements/", "/branches/"})
        answer(empty, "[]");
    for (const char* object : {"/academics/approvals/summary/", "/reports/dashboard/",
                               "/finance/reports/summary/", "/finance/reports/fee-collections/"})
        answer(object, "{}");
}

// Forks the server before the client starts a thread; the child answers until the parent ends.
// Returns the server's origin.
inline QString startServerProcess(int classSize = 0) {
    int portPipe[2];
    int lifePipe[2];
    if (pipe(portPipe) != 0 || pipe(lifePipe) != 0)
        std::abort();
    if (fork() == 0) {
        close(portPipe[0]);
        close(lifePipe[1]);
        {
            FakeBackend backend;
            serveSchool(backend, classSize);
            const int port = backend.port();
            if (write(portPipe[1], &port, sizeof port) != sizeof port)
                _exit(1);
            char byte = 0;
            while (read(lifePipe[0], &byte, 1) > 0) {
            }
        }
        _exit(0);
    }
    close(portPipe[1]);
    close(lifePipe[0]); // lifePipe[1] stays open until this process ends
    int port = 0;
    if (read(portPipe[0], &port, sizeof port) != sizeof port)
        std::abort();
    close(portPipe[0]);
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

} // namespace schoolserver
