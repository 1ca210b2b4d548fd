#include "core/network/PagedReader.h"

#include "core/network/DioClient.h"
#include "core/network/WirePage.h"

#include <QSet>
#include <QUrl>
#include <QUrlQuery>
#include <string>

using Json = nlohmann::ordered_json;

namespace {
QueryParams queryOf(const QUrl& address) {
    QueryParams params;
    const auto items = QUrlQuery(address).queryItems(QUrl::FullyDecoded);
    for (const auto& item : items)
        params.append({item.first, item.second});
    return params;
}
} // namespace

QList<Json> pageRecords(Json body) {
    Json* list = nullptr;
    if (body.is_array()) {
        list = &body;
    } else if (body.is_object()) {
        for (const char* key : {"results", "data"}) {
            const auto it = body.find(key);
            if (it != body.end() && it->is_array()) {
                list = &*it;
                break;
            }
        }
    }
    QList<Json> records;
    if (!list)
        return records;
    records.reserve(static_cast<qsizetype>(list->size()));
    for (auto& record : *list)
        records.append(std::move(record));
    return records;
}

PagedReader::PagedReader(DioClient& client, int pageSize)
    : m_client(client)
    , m_pageSize(pageSize) {}

QCoro::Task<std::optional<QList<Json>>> PagedReader::readAll(QString path, QueryParams query) {
    const std::optional<std::vector<WirePage>> pages =
        co_await readAllPages(std::move(path), std::move(query));
    if (!pages)
        co_return std::nullopt;
    QList<Json> all;
    for (const WirePage& page : *pages)
        all.append(page.toJson());
    co_return all;
}

QCoro::Task<std::optional<std::vector<WirePage>>> PagedReader::readAllPages(QString path, QueryParams query) {
    QueryParams first = std::move(query);
    first.append({QStringLiteral("page_size"), QString::number(m_pageSize)});
    QueryParams current = first;
    std::vector<WirePage> pages;
    QSet<QString> seenNext;
    std::string previousFirst;
    for (int number = 1;; ++number) {
        if (number > maxPages)
            throw PagedReadError("the list did not end after " + std::to_string(maxPages) + " pages");
        std::optional<ApiResponse> response;
        try {
            response = co_await m_client.get(path, current);
        } catch (const DioException& error) {
            // Numbered pages past the last one answer 404 on common servers: the list has ended.
            if (number > 1 && error.statusCode() == 404 && seenNext.isEmpty())
                break;
            throw;
        }
        if (response->statusCode != 200 || response->body.isEmpty()) {
            if (number == 1)
                co_return std::nullopt;
            throw PagedReadError("page " + std::to_string(number) + " of the list gave no records");
        }
        WirePage page(response->document());
        const qsizetype received = page.size();
        if (received > 0) {
            std::string firstRecord = page.firstRecordText();
            if (number > 1 && seenNext.isEmpty() && firstRecord == previousFirst)
                break;
            previousFirst = std::move(firstRecord);
        }
        const bool namesNext = page.namesNext();
        const QString address = page.nextAddress();
        pages.push_back(std::move(page));

        if (namesNext) {
            if (address.isEmpty() || seenNext.contains(address))
                break;
            seenNext.insert(address);
            current = queryOf(QUrl(address));
            continue;
        }
        if (received < m_pageSize)
            break;
        current = first;
        current.append({QStringLiteral("page"), QString::number(number + 1)});
    }
    co_return pages;
}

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
    for (int page = 2; address && !seen.contains(*address); ++page) {
        if (page > maxPages)
            throw PagedReadError("the list did not end after " + std::to_string(maxPages) + " pages");
        seen.insert(*address);
        const QueryParams query = queryOf(QUrl(*address));
        const ApiResponse response = co_await m_client.get(path, query);
        if (response.statusCode != 200 || response.body.isEmpty())
            throw PagedReadError("page " + std::to_string(page) + " of the list gave no records");
        Json body = response.json();
        address = nextAddress(body);
        all.append(pageRecords(std::move(body)));
    }
    co_return all;
}
