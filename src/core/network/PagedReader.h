#pragma once

#include "core/network/ApiPath.h"
#include "core/network/ReadToken.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct ApiResponse;
class DioClient;
class WirePage;

// A list endpoint's pages that cannot be read to their end.
class PagedReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads one list endpoint a page at a time, by the rules of PagedReader below. Its position (the
// query and number of the page it reads next) can be kept and given to a new cursor, so a read that
// was interrupted goes on from the page it had reached. Every page carries the token of the read the
// cursor was made for, so a read given up aborts whichever page is on its way and asks for no other.
class PageCursor final {
public:
    struct Position {
        QueryParams query; // the whole query of the next page, "page_size" included
        int number = 1;
        bool operator==(const Position&) const = default;
    };

    // From the first page: `query` and "page_size".
    PageCursor(DioClient& client, QString path, QueryParams query, int pageSize, ReadToken read = {});
    // From a kept position; `firstQuery` (with "page_size") is what numbered pages build on.
    PageCursor(DioClient& client, QString path, QueryParams firstQuery, int pageSize, Position resumeAt,
               ReadToken read = {});

    // The next page; none once the list has ended. A read given up throws ReadGivenUp and asks for
    // nothing. A failed request throws DioException; a page that
    // is not a 200 with a body throws PagedReadError, and one whose body holds no list
    // MalformedListAnswer.
    QCoro::Task<std::optional<WirePage>> next();
    // Every later page goes under `school`'s headers and only while it is signed in: under another
    // school a page is never asked for (SchoolMismatch), so a read of one school never goes on as
    // another's.
    void bindToSchool(QString school) { m_school = std::move(school); }
    // Every later page goes only within `session` (RequestOptions::session).
    void bindToSession(std::optional<QString> session) { m_session = std::move(session); }
    // Where next() goes on.
    const Position& position() const { return m_position; }
    // The query of the first page, "page_size" included.
    const QueryParams& firstQuery() const { return m_first; }

private:
    QCoro::Task<ApiResponse> getPage();

    DioClient& m_client;
    ReadToken m_read;
    QString m_path;
    int m_pageSize;
    QueryParams m_first;
    Position m_position;
    std::optional<QString> m_school;
    std::optional<QString> m_session;
    bool m_ended = false;
    QSet<QString> m_seenNext;
    std::string m_previousFirst;
};

// Reads every page of one list endpoint. The first request carries `query` and "page_size"; a
// "next" address is followed on the same endpoint (only its query is taken, so another host or
// path is never asked), and without one, numbered pages follow while a page comes back full.
// Reading stops at a "next" that is empty or names a page already read, at a numbered page that
// repeats the one before (a server ignoring the page number) and at a 404 after the first page.
class PagedReader final {
public:
    // A guard against a server whose pages never end.
    static constexpr int maxPages = 10000;

    // Every page carries `read`'s token.
    PagedReader(DioClient& client, int pageSize, ReadToken read = {});

    // Every record in page order. A page that cannot be read fails the whole read as
    // PageCursor::next says.
    QCoro::Task<QList<nlohmann::ordered_json>> readAll(QString path, QueryParams query);
    // The same pages, parsed and kept for reading their records in place.
    QCoro::Task<std::vector<WirePage>> readAllPages(QString path, QueryParams query);

    // The records of the pages after a first page, read by the caller, whose answer named `next`:
    // every "next" address is followed on the same endpoint until one is empty, missing or already
    // read. A failed request throws DioException; a page without a 200 and a body throws
    // PagedReadError, and one whose body holds no list MalformedListAnswer.
    QCoro::Task<QList<nlohmann::ordered_json>> readFollowingPages(QString path, QString next);

    // The "next" address of a page's body, when it names one.
    static std::optional<QString> nextAddress(const nlohmann::ordered_json& body);

private:
    DioClient& m_client;
    int m_pageSize;
    ReadToken m_read;
};
