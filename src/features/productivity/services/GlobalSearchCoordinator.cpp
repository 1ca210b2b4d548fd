/*
 * Answers one search by asking several sources in turn and gathering their hits in one list:
 * students, then staff, then invoices, then class names. search() lends its list and a failure
 * slot to the helpers by pointer, and they record a failed backend read there instead of throwing,
 * so later groups still get their turn. Only at the end does it decide whether the failure
 * matters. Every hit is made through hit(), which ties its route to its category. The database and
 * client are held by reference and must outlive any running search.
 */
#include "features/productivity/services/GlobalSearchCoordinator.h"

#include "core/network/DioClient.h"
#include "core/network/ListAnswer.h"
#include "core/storage/database/AppDatabase.h"
#include "core/utils/DisplayText.h"
#include "core/utils/JsonReader.h"
#include "core/utils/JsonText.h"
#include "core/utils/Money.h"
#include "features/productivity/services/CaseInsensitiveMatcher.h"
#include "features/staff/data/models/StaffMember.h"

#include <QLoggingCategory>
#include <exception>
#include <string>

namespace {
Q_LOGGING_CATEGORY(lcSearch, "app.search")

using Json = nlohmann::ordered_json;

// Tries the keys in the order given and takes the first that yields a text, so the preferred field
// name must stand first; the fallback serves only when none does.
QString firstTextOf(const Json& item, std::initializer_list<std::string_view> keys,
                    const QString& fallback = {}) {
    for (const std::string_view key : keys) {
        if (auto value = jsontext::text(item, key))
            return *value;
    }
    return fallback;
}

// An empty filter stands for all groups, so it matches whatever source is asked about.
bool matches(std::optional<SearchCategory> wanted, SearchCategory source) {
    return !wanted || *wanted == source;
}

// The figures stay empty here, so secondLine() shows the subtitle alone unless the caller fills
// them in afterwards, as the invoice search does.
GlobalSearchResult hit(QString title, QString subtitle, SearchCategory category) {
    return {std::move(title), std::move(subtitle), category, GlobalSearchCoordinator::routeOf(category)};
}

// "Roll: 12 · Grade 5 (B)" when the record has a roll number; otherwise the line says that the
// number it shows is the admission number.
QString rosterLine(const std::optional<QString>& roll, const QString& admission, const QString& className,
                   const QString& section) {
    // A roll number of nothing but spaces counts as missing. With admission number "A-7", class
    // "Grade 5" and section "B" the line then reads "Adm: A-7 · Grade 5 (B)".
    const QString rollText = roll.value_or(QString()).trimmed();
    const QString number =
        rollText.isEmpty() ? QStringLiteral("Adm: ") + admission : QStringLiteral("Roll: ") + rollText;
    return number + QStringLiteral(" · ") + className + QStringLiteral(" (") + section + QLatin1Char(')');
}

// Throws to end the whole read at a malformed item; called inside the try blocks of
// staffAndInvoices, which keep the hits made before it.
void requireObject(const Json& item) {
    if (!item.is_object())
        throw JsonFormatError("an item of the answer is not a JSON object");
}
} // namespace

GlobalSearchCoordinator::GlobalSearchCoordinator(AppDatabase& database, DioClient& client,
                                                 std::chrono::milliseconds readTimeout)
    : m_database(database)
    , m_client(client)
    , m_readTimeout(readTimeout) {}

QString GlobalSearchCoordinator::routeOf(SearchCategory category) {
    switch (category) {
    case SearchCategory::student:
        return QStringLiteral("/students");
    case SearchCategory::staff:
        return QStringLiteral("/staff");
    case SearchCategory::academicClass:
        return QStringLiteral("/classes");
    case SearchCategory::invoice:
        return QStringLiteral("/fees");
    }
    // Reached only by a value outside the enumerators. With no default label in the switch,
    // compilers can warn when a new category lacks a route.
    return QStringLiteral("/");
}

const QStringList& GlobalSearchCoordinator::classNames() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QStringList names{"Grade 1", "Grade 2", "Grade 3", "Grade 4",  "Grade 5",  "Grade 6",
                                   "Grade 7", "Grade 8", "Grade 9", "Grade 10", "O-Levels", "A-Levels"};
    return names;
}

QCoro::Task<QList<GlobalSearchResult>> GlobalSearchCoordinator::search(std::optional<SearchCategory> category,
                                                                       QString text, ReadToken read) {
    // The class names and the local store are compared against this lower-cased form; the backend
    // receives it too.
    const QString query = text.trimmed().toLower();
    QList<GlobalSearchResult> hits;
    if (query.isEmpty())
        co_return hits;

    // This and the hit list live in the coroutine's frame, which stays put while a helper is
    // awaited, so the pointers handed out remain valid.
    std::exception_ptr failure;
    if (matches(category, SearchCategory::student)) {
        auto backendStudentsTask = backendStudents(query, &failure, read);
        QList<GlobalSearchResult> students = co_await std::move(backendStudentsTask);
        // Stands outside the catch in backendStudents, so an exception from this check ends the
        // search before the local store is read.
        read.check();
        // An empty answer from a working backend leads to the local store just as a failed read
        // does. The local read has no catch around it, so its exception ends the search and the
        // later groups are not asked.
        if (students.isEmpty()) {
            auto localStudentsTask = localStudents(query);
            students = co_await std::move(localStudentsTask);
        }
        hits.append(students);
    }
    // One helper serves both groups and tests the category again for each, so a filter for
    // invoices sends no staff request.
    if (matches(category, SearchCategory::staff) || matches(category, SearchCategory::invoice)) {
        read.check();
        auto staffAndInvoicesTask = staffAndInvoices(query, category, &hits, &failure, read);
        co_await std::move(staffAndInvoicesTask);
    }
    if (matches(category, SearchCategory::academicClass)) {
        for (const QString& name : classNames()) {
            // A plain substring test: "grade 1" finds both "Grade 1" and "Grade 10".
            if (name.toLower().contains(query))
                hits.append(hit(name, QStringLiteral("Academic Class Roster & Sections"),
                                SearchCategory::academicClass));
        }
    }
    // Nothing found where a read failed is no "no match": the search fails with that read.
    if (hits.isEmpty() && failure)
        std::rethrow_exception(failure);
    co_return hits;
}

QCoro::Task<QList<GlobalSearchResult>>
GlobalSearchCoordinator::backendStudents(QString query, std::exception_ptr* failure, ReadToken read) {
    QList<GlobalSearchResult> hits;
    try {
        RequestOptions request;
        request.path = QStringLiteral("/students/");
        request.query = {{QStringLiteral("search"), query}};
        request.receiveTimeout = m_readTimeout;
        request.read = read.cancelToken();
        auto requestTask = m_client.request(std::move(request));
        const ApiResponse response = co_await std::move(requestTask);
        const Json items = listanswer::recordsOf(response);
        int looked = 0;
        // The limit counts the items looked at, not the hits made: the 21st ends the loop, and an
        // entry skipped for not being an object has still used up a place.
        for (const Json& item : items) {
            if (looked++ == maxBackendStudents)
                break;
            if (!item.is_object())
                continue;
            // Trimming removes the joining space when the first or last name is missing, and
            // leaves nothing when both are, which the next check turns into a general title.
            QString name = jsontext::text(item, "full_name")
                               .value_or(jsontext::textOr(item, "first_name") + QLatin1Char(' ') +
                                         jsontext::textOr(item, "last_name"))
                               .trimmed();
            if (name.isEmpty())
                name = QStringLiteral("Student");
            hits.append(hit(name,
                            rosterLine(jsontext::text(item, "roll_number"),
                                       firstTextOf(item, {"student_number", "admission_number"}),
                                       firstTextOf(item, {"current_class", "class_name"}),
                                       firstTextOf(item, {"current_section", "section_name"})),
                            SearchCategory::student));
        }
    } catch (const std::exception& error) {
        // Swallowed here so that the search can go on. The slot is set without a test because this
        // is the first read of a search.
        qCInfo(lcSearch) << "Student search fell back to the local store:" << error.what();
        *failure = std::current_exception();
    }
    co_return hits;
}

QCoro::Task<QList<GlobalSearchResult>> GlobalSearchCoordinator::localStudents(QString query) {
    // The store keeps the students of every school signed in on this computer; only the active
    // school's may be found.
    const std::optional<QString> school = co_await m_client.tenantId();
    // Without a known school no row could be told to belong to it, so the store is not even read.
    if (!school)
        co_return {};
    const QList<StudentsTableData> students = co_await m_database.getAllStudents();
    // Most rows do not match: their check must cost no allocation.
    CaseInsensitiveMatcher matcher(query);
    QList<GlobalSearchResult> hits;
    for (const StudentsTableData& student : students) {
        if (student.tenantId != *school)
            continue;
        // The admission number is tested apart from the name, so a match cannot run from the end
        // of the name into the number.
        if (!matcher.isIn({student.firstName, u" ", student.lastName}) &&
            !matcher.isIn({student.admissionNumber}))
            continue;
        hits.append(
            hit(student.firstName + QLatin1Char(' ') + student.lastName,
                rosterLine(std::nullopt, student.admissionNumber, student.className, student.sectionName),
                SearchCategory::student));
        // The limit applies after filtering, so rows of other schools and rows that do not match
        // use up no places; the first ten matches in the store's order are kept.
        if (hits.size() == maxLocalStudents)
            break;
    }
    co_return hits;
}

// The texts are taken by value because the coroutine's frame must own them while it is suspended;
// a reference to a caller's temporary could dangle by then.
QCoro::Task<Json> GlobalSearchCoordinator::searchList(QString path, QString query, ReadToken read) {
    RequestOptions request;
    request.path = std::move(path);
    request.query = {{QStringLiteral("search"), query}};
    request.receiveTimeout = m_readTimeout;
    request.read = read.cancelToken();
    auto requestTask = m_client.request(std::move(request));
    const ApiResponse response = co_await std::move(requestTask);
    co_return listanswer::recordsOf(response);
}

QCoro::Task<> GlobalSearchCoordinator::staffAndInvoices(QString query, std::optional<SearchCategory> category,
                                                        QList<GlobalSearchResult>* hits,
                                                        std::exception_ptr* failure, ReadToken read) {
    // Each read fails on its own: a staff list that could not be read still leaves the invoices.
    try {
        if (matches(category, SearchCategory::staff)) {
            auto reading = searchList(QStringLiteral("/staff/"), query, read);
            const Json items = co_await reading;
            for (const Json& item : items) {
                requireObject(item);
                const QString subtitle =
                    QStringLiteral("ID: ") + firstTextOf(item, {"employee_id"}, QStringLiteral("—")) +
                    QStringLiteral(" · ") + firstTextOf(item, {"designation"}, QStringLiteral("Staff")) +
                    QStringLiteral(" (") + firstTextOf(item, {"department"}, QStringLiteral("Gen")) +
                    QLatin1Char(')');
                // Appended straight to the caller's list, so the hits made before a bad item
                // survive the exception it causes.
                hits->append(hit(StaffMember::fromJson(item).fullName, subtitle, SearchCategory::staff));
            }
        }
    } catch (const std::exception& error) {
        qCInfo(lcSearch) << "Staff search ended early:" << error.what();
        // An earlier failure is kept, so that if nothing is found the caller sees the first one:
        // students before staff, staff before invoices.
        if (!*failure)
            *failure = std::current_exception();
    }
    // A second try block, so control arrives here whether or not the staff read ended in an
    // exception.
    try {
        if (matches(category, SearchCategory::invoice)) {
            read.check();
            auto reading = searchList(QStringLiteral("/fees/invoices/"), query, read);
            const Json items = co_await reading;
            for (const Json& item : items) {
                requireObject(item);
                // A balance the answer leaves out is unknown, never nothing owed.
                const auto balance = item.find("balance");
                const std::optional<Money> owed =
                    balance == item.end() ? std::nullopt : Money::fromJson(*balance);
                const QString number = jsontext::textOr(item, "invoice_number");
                GlobalSearchResult found = hit(
                    number.isEmpty() ? QStringLiteral("Invoice") : display::recordId(u"Invoice #", number),
                    QStringLiteral("Student: ") + firstTextOf(item, {"student_name", "student"}),
                    SearchCategory::invoice);
                // Kept out of the subtitle so that balance and status can be shown whole when a
                // long student name has to be shortened.
                found.figures = QStringLiteral("Bal: ") + display::money(owed) + QStringLiteral(" [") +
                                display::statusWords(jsontext::textOr(item, "status")) + QLatin1Char(']');
                hits->append(std::move(found));
            }
        }
    } catch (const std::exception& error) {
        qCInfo(lcSearch) << "Invoice search ended early:" << error.what();
        if (!*failure)
            *failure = std::current_exception();
    }
}
