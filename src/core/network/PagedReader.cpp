/*
 * Reads list endpoints page by page until one of several signs says the list has ended. PageCursor
 * does the work: next() requests the page at m_position, checks the answer, and then works out the
 * following position from a "next" address or a page number. PagedReader runs a cursor to its end
 * for whole lists, and readFollowingPages walks "next" addresses alone for a caller that has read
 * page one itself. A failure throws and never yields a shortened list.
 */
#include "core/network/PagedReader.h"

#include "core/network/DioClient.h"
#include "core/network/ListAnswer.h"
#include "core/network/WirePage.h"
#include "core/utils/WorkerThread.h"

#include <QSet>
#include <QUrl>
#include <QUrlQuery>
#include <string>

using Json = nlohmann::ordered_json;

namespace {
// Host and path of the address are ignored. Percent escapes are decoded, so "a%20b" becomes "a b".
QueryParams queryOf(const QUrl& address) {
    QueryParams params;
    const auto items = QUrlQuery(address).queryItems(QUrl::FullyDecoded);
    for (const auto& item : items)
        params.append({item.first, item.second});
    return params;
}
} // namespace

PagedReader::PagedReader(DioClient& client, int pageSize, ReadToken read)
    : m_client(client)
    , m_pageSize(pageSize)
    , m_read(std::move(read)) {}

QCoro::Task<QList<Json>> PagedReader::readAll(QString path, QueryParams query) {
    auto readAllPagesTask = readAllPages(std::move(path), std::move(query));
    std::vector<WirePage> pages = co_await std::move(readAllPagesTask);
    // A directory of thousands would hold the UI thread for the whole copy.
    QCoro::Task<QList<Json>> converting = onWorkerThread([pages = std::move(pages)] {
        QList<Json> all;
        for (const WirePage& page : pages)
            all.append(page.toJson());
        return all;
    });
    co_return co_await std::move(converting);
}

// The pages gathered so far are lost when a later one throws, so the caller gets the whole list or
// an error.
QCoro::Task<std::vector<WirePage>> PagedReader::readAllPages(QString path, QueryParams query) {
    PageCursor cursor(m_client, std::move(path), std::move(query), m_pageSize, m_read);
    std::vector<WirePage> pages;
    while (std::optional<WirePage> page = co_await cursor.next())
        pages.push_back(std::move(*page));
    co_return pages;
}

namespace {
QueryParams withPageSize(QueryParams query, int pageSize) {
    query.append({QStringLiteral("page_size"), QString::number(pageSize)});
    return query;
}
} // namespace

// m_position copies m_first, which works because m_first is declared before it in the class and so
// is initialised earlier.
PageCursor::PageCursor(DioClient& client, QString path, QueryParams query, int pageSize, ReadToken read)
    : m_client(client)
    , m_read(std::move(read))
    , m_path(std::move(path))
    , m_pageSize(pageSize)
    , m_first(withPageSize(std::move(query), pageSize))
    , m_position{m_first, 1} {}

// The query is taken as it stands, without adding "page_size", because a kept first query already
// has it. The addresses seen before the interruption are not part of the position, so loop
// detection starts afresh.
PageCursor::PageCursor(DioClient& client, QString path, QueryParams firstQuery, int pageSize,
                       Position resumeAt, ReadToken read)
    : m_client(client)
    , m_read(std::move(read))
    , m_path(std::move(path))
    , m_pageSize(pageSize)
    , m_first(std::move(firstQuery))
    , m_position(std::move(resumeAt)) {}

QCoro::Task<std::optional<WirePage>> PageCursor::next() {
    if (m_ended)
        co_return std::nullopt;
    // Checked before each request, so a read given up between two pages sends nothing more. The
    // position moves only after a page was read, which lets a failed page be asked for again by
    // calling next() once more.
    m_read.check();
    const int number = m_position.number;
    if (number > PagedReader::maxPages)
        throw PagedReadError("the list did not end after " + std::to_string(PagedReader::maxPages) +
                             " pages");
    std::optional<ApiResponse> response;
    try {
        QCoro::Task<ApiResponse> getTask = getPage();
        response = co_await std::move(getTask);
    } catch (const DioException& error) {
        // Numbered pages past the last one answer 404 on common servers: the list has ended.
        if (number > 1 && error.statusCode() == 404 && m_seenNext.isEmpty()) {
            m_ended = true;
            co_return std::nullopt;
        }
        throw;
    }
    // A success without a list is no end of the list: it is an answer that cannot be read.
    std::optional<WireDocument> body = response->statusCode == 200 ? response->document() : std::nullopt;
    if (!body)
        throw PagedReadError("page " + std::to_string(number) + " of the list gave no records");
    WirePage page(std::move(*body));
    const qsizetype received = page.size();
    if (received > 0) {
        std::string firstRecord = page.firstRecordText();
        // A server that ignores the page number sends page 1 again as page 2, recognised by the
        // same first record. The repeated page is dropped, or its records would appear twice.
        if (number > 1 && m_seenNext.isEmpty() && firstRecord == m_previousFirst) {
            m_ended = true;
            co_return std::nullopt;
        }
        m_previousFirst = std::move(firstRecord);
    }
    m_position.number = number + 1;
    if (page.namesNext()) {
        const QString address = page.nextAddress();
        // An address already followed would lead round in a circle. The page just read is still
        // returned; only the next call yields nothing.
        if (address.isEmpty() || m_seenNext.contains(address)) {
            m_ended = true;
        } else {
            m_seenNext.insert(address);
            m_position.query = queryOf(QUrl(address));
        }
    } else if (received < m_pageSize) {
        // With a page size of 50, a page of 49 records is the last one, while a full 50 leads to a
        // request for the following page. A list of exactly 100 therefore costs a third request,
        // which ends it by an empty page or a 404.
        m_ended = true;
    } else {
        // Built from the first query each time, because appending to the previous one would leave
        // both page=2 and page=3 in it.
        m_position.query = m_first;
        m_position.query.append({QStringLiteral("page"), QString::number(number + 1)});
    }
    co_return page;
}

// Not a coroutine itself: it hands on the client's task. The school and session bound at this
// moment go with the page, so a binding made between two calls of next() applies from the next
// page on.
QCoro::Task<ApiResponse> PageCursor::getPage() {
    RequestOptions options;
    options.path = m_path;
    options.query = m_position.query;
    options.school = m_school;
    options.session = m_session;
    options.read = m_read.cancelToken();
    return m_client.request(std::move(options));
}

// A null, a missing key and an empty string all mean that no further page is named.
std::optional<QString> PagedReader::nextAddress(const Json& body) {
    if (!body.is_object())
        return std::nullopt;
    const auto it = body.find("next");
    if (it == body.end() || !it->is_string() || it->get_ref<const std::string&>().empty())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

QCoro::Task<QList<Json>> PagedReader::readFollowingPages(QString path, QString next) {
    QList<Json> all;
    QSet<QString> seen;
    std::optional<QString> address = std::move(next);
    // Starts at 2 because the caller has read the first page; the number serves the limit and the
    // error texts. An address seen before ends the loop without a request.
    for (int page = 2; address && !seen.contains(*address); ++page) {
        if (page > maxPages)
            throw PagedReadError("the list did not end after " + std::to_string(maxPages) + " pages");
        seen.insert(*address);
        m_read.check();
        const QueryParams query = queryOf(QUrl(*address));
        auto getTask = m_client.get(m_read, path, query);
        const ApiResponse response = co_await std::move(getTask);
        if (response.statusCode != 200 || response.body.isEmpty())
            throw PagedReadError("page " + std::to_string(page) + " of the list gave no records");
        Json body = response.json();
        // Taken before the records, since the next statement moves the body away.
        address = nextAddress(body);
        all.append(listanswer::takeRecords(std::move(body), {"results", "data"}));
    }
    co_return all;
}
