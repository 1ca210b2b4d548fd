#pragma once

#include "core/network/DioClient.h"
#include "core/network/DioException.h"
#include "core/network/HttpClient.h"
#include "core/network/RequestOptions.h"
#include "support/AwaitTask.h"
#include "support/FakeBackend.h"

#include <QList>
#include <QString>

// What the backend had received, besides the test's own request, once a request the test sends after the code
// under test has arrived. The test's request is a write, which takes every step a read or a write of the
// client takes before it leaves, through the same client: anything the code had set out to send before it is
// on record by then. "Nothing was sent" is shown, not slept on.
class SentBeforeALaterRequest final {
public:
    static constexpr const char* kProbePath = "/api/v1/later-request/";

    // No route answers the test's request: a 404 is an answer that changes nothing in the client.
    SentBeforeALaterRequest(FakeBackend& backend, DioClient& client) {
        try {
            static_cast<void>(awaitTask(client.post(QStringLiteral("later-request/"))));
        } catch (const DioException&) {
        }
        takeRecord(backend);
    }
    // For code that sends through a client of its own: the test's request goes through `client`,
    // whose base address is the backend's "/api/v1/".
    SentBeforeALaterRequest(FakeBackend& backend, HttpClient& client) {
        RequestOptions later;
        later.method = QStringLiteral("POST");
        later.path = QStringLiteral("later-request/");
        try {
            static_cast<void>(awaitTask(client.send(std::move(later))));
        } catch (const DioException&) {
        }
        takeRecord(backend);
    }

    // False when the test's own request never reached the backend: then nothing is shown.
    bool arrived() const { return m_arrived; }
    const QList<RecordedRequest>& requests() const { return m_requests; }
    bool isEmpty() const { return m_requests.isEmpty(); }
    int count(const QString& method, const QString& path) const {
        int n = 0;
        for (const RecordedRequest& request : m_requests)
            n += request.method == method && request.path == path ? 1 : 0;
        return n;
    }

private:
    void takeRecord(const FakeBackend& backend) {
        const QList<RecordedRequest> all = backend.requests();
        for (const RecordedRequest& request : all) {
            if (request.path == QLatin1String(kProbePath))
                m_arrived = true;
            else
                m_requests.append(request);
        }
    }

    bool m_arrived = false;
    QList<RecordedRequest> m_requests;
};
