#include "features/library/data/models/BookIssue.h"

#include "core/network/WireId.h"
#include "core/network/WireText.h"
#include "core/utils/Clock.h"
#include "core/utils/IsoDateTime.h"
#include "core/utils/JsonText.h"

namespace {
constexpr qint64 kSecondsPerDay = 86400;
constexpr qsizetype kDayLength = 10; // "yyyy-MM-dd"

// Written once for both forms of a record: jsontext reads an nlohmann object, wiretext a parsed
// answer's in place (a desk of ten thousand loans reads them without a copy of the answer).
template <typename Object> QDateTime loanDateTime(const Object& object, std::string_view key) {
    using namespace jsontext;
    using namespace wiretext;
    if (const std::optional<QString> found = text(object, key)) {
        if (const std::optional<QDateTime> parsed = readIsoDateTime(*found))
            return parsed->toLocalTime();
    }
    return Clock::now();
}

template <typename Object> bool isLoanDayWithoutTime(const Object& object, std::string_view key) {
    using namespace jsontext;
    using namespace wiretext;
    const QString found = text(object, key).value_or(QString()).trimmed();
    return found.size() == kDayLength && QDate::fromString(found, Qt::ISODate).isValid();
}

// The first of `keys` that names someone, trimmed; empty when none does.
template <typename Object>
QString borrowerName(const Object& object, std::initializer_list<std::string_view> keys) {
    using namespace jsontext;
    using namespace wiretext;
    for (const std::string_view key : keys) {
        const QString name = text(object, key).value_or(QString()).trimmed();
        if (!name.isEmpty())
            return name;
    }
    return {};
}

template <typename Object> BookIssue loanOf(const Object& object) {
    using namespace jsontext;
    using namespace wiretext;
    BookIssue issue;
    issue.id = wireId(object, "id").value_or(QString());
    issue.issueNumber = text(object, "issue_number").value_or(QString());
    issue.bookCopy = wireId(object, "book_copy").value_or(QString());
    issue.bookTitle = text(object, "book_title").value_or(issue.bookTitle);
    issue.accessionNumber = text(object, "accession_number").value_or(QString());
    issue.memberNumber = text(object, "member_number").value_or(QString());
    issue.memberName = borrowerName(object, {"member_name", "borrower_name"});
    issue.issueDate = loanDateTime(object, "issue_date");
    issue.dueDate = loanDateTime(object, "due_date");
    issue.dueAllDay = isLoanDayWithoutTime(object, "due_date");
    // Status codes are kept upper-cased so that every later comparison is a plain one.
    issue.status = repeatedText(object, "status").value_or(issue.status).toUpper();
    return issue;
}

QDate today() {
    return Clock::now().toLocalTime().date();
}
} // namespace

BookIssue BookIssue::fromJson(const nlohmann::ordered_json& json) {
    return loanOf(json);
}

BookIssue BookIssue::fromWire(simdjson::dom::element object) {
    return loanOf(wiretext::WireObject(object));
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
