#pragma once

#include <QDateTime>
#include <QString>
#include <nlohmann/json_fwd.hpp>

// One loan of a copy to a member.
struct BookIssue {
    QString id;
    QString issueNumber;
    QString bookCopy; // the lent copy's id
    QString bookTitle = QStringLiteral("Book");
    QString accessionNumber;
    QString memberNumber;
    QDateTime issueDate;                       // local time
    QDateTime dueDate;                         // local time
    QString status = QStringLiteral("ISSUED"); // upper-cased

    // Never fails. A missing or unreadable date is the moment of parsing.
    static BookIssue fromJson(const nlohmann::ordered_json& json);

    // Both read the shared clock at each call.
    bool isOverdue() const;
    // Whole days past the due date, truncated: 30 hours late is 1, 5 hours late is 0.
    int daysOverdue() const;

    bool operator==(const BookIssue&) const = default;
};
