#include "features/library/data/models/BookIssue.h"

#include "core/network/WireId.h"
#include "core/utils/Clock.h"
#include "core/utils/IsoDateTime.h"
#include "features/library/data/models/LibraryJson.h"

namespace {
constexpr qint64 kSecondsPerDay = 86400;
constexpr qsizetype kDayLength = 10; // "yyyy-MM-dd"

QDateTime localDateTime(const JsonReader& reader, std::string_view key) {
    if (const std::optional<QString> text = reader.optionalText(key)) {
        if (const std::optional<QDateTime> parsed = readIsoDateTime(*text))
            return parsed->toLocalTime();
    }
    return Clock::now();
}

bool isDayWithoutTime(const JsonReader& reader, std::string_view key) {
    const QString text = reader.optionalText(key).value_or(QString()).trimmed();
    return text.size() == kDayLength && QDate::fromString(text, Qt::ISODate).isValid();
}

QDate today() {
    return Clock::now().toLocalTime().date();
}
} // namespace

BookIssue BookIssue::fromJson(const nlohmann::ordered_json& json) {
    const JsonReader reader(json);
    BookIssue issue;
    issue.id = wireId(json, "id").value_or(QString());
    issue.issueNumber = reader.text("issue_number");
    issue.bookCopy = wireId(json, "book_copy").value_or(QString());
    issue.bookTitle = reader.text("book_title", issue.bookTitle);
    issue.accessionNumber = reader.text("accession_number");
    issue.memberNumber = reader.text("member_number");
    issue.memberName = personName(reader, {"member_name", "borrower_name"});
    issue.issueDate = localDateTime(reader, "issue_date");
    issue.dueDate = localDateTime(reader, "due_date");
    issue.dueAllDay = isDayWithoutTime(reader, "due_date");
    issue.status = upperText(reader, "status", issue.status);
    return issue;
}

bool BookIssue::isOverdue() const {
    if (status == QLatin1String("RETURNED"))
        return false;
    return dueAllDay ? dueDate.date() < today() : dueDate < Clock::now();
}

int BookIssue::daysOverdue() const {
    if (!isOverdue())
        return 0;
    if (dueAllDay)
        return static_cast<int>(dueDate.date().daysTo(today()));
    return static_cast<int>(dueDate.secsTo(Clock::now()) / kSecondsPerDay);
}
