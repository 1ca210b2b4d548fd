/*
 * Checks how PagedReader gathers one list from a paged endpoint and when it stops asking. A fake
 * backend plays servers of different habits, chosen by the mode of a table row, and the test
 * compares the records gathered, the number of requests and the queries sent. A second test covers
 * answers that must end in an exception instead of a shorter list.
 */
#include "core/network/ListAnswer.h"
#include "core/network/PagedReader.h"
#include "support/AwaitTask.h"
#include "support/BackendClient.h"

#include <QTest>

using Json = nlohmann::ordered_json;

namespace {
const QString kItems = QStringLiteral("/api/v1/items/");
// The fake pages depend on this size: three records make a full page, fewer make a short one.
constexpr int kPageSize = 3;

Json items(int from, int to) {
    Json list = Json::array();
    for (int id = from; id <= to; ++id)
        list.push_back(Json{{"id", id}});
    return list;
}

FakeResponse answer(const Json& body) {
    return FakeResponse::json(200, QByteArray::fromStdString(body.dump()));
}

QList<int> idsOf(const QList<Json>& records) {
    QList<int> ids;
    for (const Json& record : records)
        ids.append(record["id"].get<int>());
    return ids;
}
} // namespace

class PagedReaderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // How a server's pages are followed and where reading stops.
    void readsToTheEnd_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("requests");
        QTest::newRow("next chain") << "next" << 7 << 3;
        // Page 2 names itself as next. Reading ends after two requests with records 1 to 6, where
        // following the link again would go on without end.
        QTest::newRow("next naming a page already read") << "next-loop" << 6 << 2;
        // Page 2 brings 4 and 5, fewer than the page size, so no third request is needed.
        QTest::newRow("numbered pages, short last page") << "numbers" << 5 << 2;
        // Page 2 is full, so page 3 is asked for; its 404 then means the end and not a failure.
        QTest::newRow("numbered pages, 404 past the end") << "numbers-404" << 6 << 3;
        // Page 2 repeats records 1 to 3, which must not be added twice.
        QTest::newRow("server ignoring the page number") << "ignored" << 3 << 2;
    }
    void readsToTheEnd() {
        QFETCH(QString, mode);
        QFETCH(int, records);
        QFETCH(int, requests);
        BackendClient net;
        const QString origin = net.backend.origin();
        net.backend.on("GET", kItems, [mode, origin](const RecordedRequest& request) {
            const int page = request.queryValue("page").isEmpty() ? 1 : request.queryValue("page").toInt();
            if (mode.startsWith("next")) {
                // Page 2 gives records 4 to 6, and page 3 the single record 7 with a null "next".
                Json body{{"results", page < 3 ? items(page * 3 - 2, page * 3) : items(7, 7)}};
                const int nextPage = mode == "next-loop" ? 2 : page + 1;
                body["next"] =
                    page < 3 ? Json((origin + "/api/v1/items/?page=" + QString::number(nextPage) + "&mark=x")
                                        .toStdString())
                             : Json();
                return answer(body);
            }
            if (mode == "ignored" || page == 1)
                return answer(items(1, 3));
            if (mode == "numbers")
                return answer(items(4, 5));
            return page == 2 ? answer(items(4, 6)) : FakeResponse::json(404, R"({"detail":"Invalid page."})");
        });

        PagedReader reader(net.client, kPageSize);
        // Dropping the seven characters of "/api/v1" leaves the path "/items/".
        const auto read =
            awaitTask(reader.readAll(kItems.mid(7), {{QStringLiteral("q"), QStringLiteral("a b")}}));

        QCOMPARE(read.size(), records);
        QCOMPARE(idsOf(read).first(), 1);
        const auto sent = net.backend.requestsTo("GET", kItems);
        QCOMPARE(sent.size(), requests);
        // The first request has no page number, which the fake server above reads as page 1.
        QCOMPARE(sent[0].query, (QList<QPair<QString, QString>>{{"q", "a b"}, {"page_size", "3"}}));
        if (mode.startsWith("next")) {
            // "mark" occurs only in the server's link, so finding it proves that the link itself
            // was followed.
            QCOMPARE(sent[1].queryValue("mark"), QStringLiteral("x"));
        } else {
            QCOMPARE(sent[1].queryValue("q"), QStringLiteral("a b"));
            QCOMPARE(sent[1].queryValue("page"), QStringLiteral("2"));
        }
    }

    // A success without a list is no empty list, on the first page or a later one.
    void answersWithoutAListAndFailuresThrow() {
        BackendClient net;
        PagedReader reader(net.client, kPageSize);
        net.backend.on("GET", kItems, FakeResponse::json(204, {}));
        awaitFailure<PagedReadError>(reader.readAll(kItems.mid(7), {}));
        net.backend.on("GET", kItems, FakeResponse::json(200, R"({"detail":"Try again later."})"));
        awaitFailure<MalformedListAnswer>(reader.readAll(kItems.mid(7), {}));

        // On the first page a 404 is a real failure and is passed on, unlike one past the end.
        net.backend.on("GET", kItems, FakeResponse::json(404, "{}"));
        QCOMPARE(awaitFailure<DioException>(reader.readAll(kItems.mid(7), {})).statusCode(), 404);

        // The first page has to be full, or the reader would stop before it met the 204 on page 2.
        net.backend.on("GET", kItems, [](const RecordedRequest& request) {
            return request.queryValue("page") == "2" ? FakeResponse::json(204, {}) : answer(items(1, 3));
        });
        awaitFailure<PagedReadError>(reader.readAll(kItems.mid(7), {}));
    }
};

QTEST_GUILESS_MAIN(PagedReaderTest)
#include "tst_PagedReader.moc"
