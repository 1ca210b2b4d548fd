#pragma once

#include <QDateTime>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <simdjson.h>

// One loan of a copy to a member.
struct BookIssue {
    QString id;
    QString issueNumber;
    QString bookCopy; // the lent copy's id
    QString bookTitle = QStringLiteral("Book");
    QString accessionNumber;
    QString memberNumber;
    QString memberName;  // "member_name", else "borrower_name"; empty when the answer names nobody
    QDateTime issueDate; // local time
    QDateTime dueDate;   // local time; a due day without a time is that day's local midnight
    // The server gave the due date as a day without a time: the loan lasts until that day ends.
    bool dueAllDay = false;
    QString status = QStringLiteral("ISSUED"); // upper-cased

    // Never fails. A missing or unreadable date is the moment of parsing.
    static BookIssue fromJson(const nlohmann::ordered_json& json);
    // The same read in place on an object of a parsed answer.
    static BookIssue fromWire(simdjson::dom::element object);

    // Both read the shared clock at each call. A loan due on a day is overdue from the next day on,
    // as the server counts its overdue loans; one due at a time, from that time on.
    bool isOverdue() const;
    // Days past the due date: for a due day, the days since it (1 on the day after); for a due
    // time, whole days since it, truncated (30 hours late is 1, 5 hours late is 0).
    int daysOverdue() const;

    bool operator==(const BookIssue&) const = default;
};
