#include "core/network/PagedReader.h"

#include "core/network/DioClient.h"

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
    QueryParams first = std::move(query);
    first.append({QStringLiteral("page_size"), QString::number(m_pageSize)});
    QueryParams current = first;
    QList<Json> all;
    QSet<QString> seenNext;
    Json previousFirst;
    for (int page = 1;; ++page) {
        if (page > maxPages)
            throw PagedReadError("the list did not end after " + std::to_string(maxPages) + " pages");
        std::optional<ApiResponse> response;
        try {
            response = co_await m_client.get(path, current);
        } catch (const DioException& error) {
            // Numbered pages past the last one answer 404 on common servers: the list has ended.
            if (page > 1 && error.statusCode() == 404 && seenNext.isEmpty())
                break;
            throw;
        }
        if (response->statusCode != 200 || response->body.isEmpty()) {
            if (page == 1)
                co_return std::nullopt;
            throw PagedReadError("page " + std::to_string(page) + " of the list gave no records");
        }
        Json body = response->json();
        std::optional<Json> next; // read before the records are moved out of the body
        if (body.is_object() && body.contains("next"))
            next = body["next"];
        QList<Json> records = pageRecords(std::move(body));
        if (page > 1 && seenNext.isEmpty() && !records.isEmpty() && records.front() == previousFirst)
            break;
        if (!records.isEmpty())
            previousFirst = records.front();
        const qsizetype received = records.size();
        all.append(std::move(records));

        if (next) {
            if (!next->is_string() || next->get<std::string>().empty())
                break;
            const QString address = QString::fromStdString(next->get<std::string>());
            if (seenNext.contains(address))
                break;
            seenNext.insert(address);
            current = queryOf(QUrl(address));
            continue;
        }
        if (received < m_pageSize)
            break;
        current = first;
        current.append({QStringLiteral("page"), QString::number(page + 1)});
    }
    co_return all;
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
