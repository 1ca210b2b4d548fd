#pragma once

#include "support/FakeBackend.h"

#include <QList>
#include <QMap>
#include <QString>
#include <chrono>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

// The records a server keeps behind one create route, honouring idempotency keys: a POST whose
// "X-Idempotency-Key" the ledger has seen creates nothing and answers what it answered then, marked
// "Idempotent-Replayed: true". A body without a "name" is refused with 400 (the key's answer is not
// kept, as servers do for refusals). Tests queue faults for the next new POSTs: the write applied
// (or not) and its answer replaced by an error status, a delay, another body, or a dropped
// connection.
class RecordLedger final {
public:
    struct Fault {
        bool applies = true;
        int status = 201;
        std::chrono::milliseconds delay{0};
        std::optional<QByteArray> body; // in place of the record
        QMap<QString, QString> headers;
        bool drop = false;
    };

    RecordLedger(FakeBackend& backend, const QString& path)
        : m_state(std::make_shared<State>()) {
        const std::shared_ptr<State> state = m_state;
        backend.on("POST", path, [state](const RecordedRequest& request) { return state->post(request); });
        backend.on("GET", path, [state](const RecordedRequest&) {
            std::lock_guard lock(state->mutex);
            return FakeResponse::json(200, QByteArray::fromStdString(state->records.dump()));
        });
    }

    void failNext(Fault fault) {
        std::lock_guard lock(m_state->mutex);
        m_state->faults.append(std::move(fault));
    }
    int rows() const {
        std::lock_guard lock(m_state->mutex);
        return int(m_state->records.size());
    }
    int replays() const {
        std::lock_guard lock(m_state->mutex);
        return m_state->replays;
    }

private:
    struct State {
        std::mutex mutex;
        nlohmann::ordered_json records = nlohmann::ordered_json::array();
        QMap<QString, int> byKey;
        QList<Fault> faults;
        int replays = 0;

        FakeResponse post(const RecordedRequest& request) {
            std::lock_guard lock(mutex);
            const QString key = request.header(QStringLiteral("X-Idempotency-Key"));
            if (!key.isEmpty() && byKey.contains(key)) {
                ++replays;
                return FakeResponse::replayed(QByteArray::fromStdString(records[byKey.value(key)].dump()));
            }
            const auto body = nlohmann::ordered_json::parse(request.body.toStdString(), nullptr, false);
            if (!body.is_object() || body.value("name", std::string()).empty())
                return FakeResponse::json(400, R"({"name":["This field is required."]})");
            const Fault fault = faults.isEmpty() ? Fault{} : faults.takeFirst();
            std::optional<int> row;
            if (fault.applies) {
                nlohmann::ordered_json record = body;
                record["id"] = 501 + records.size(); // a number, as servers send ids
                records.push_back(record);
                row = int(records.size()) - 1;
                if (!key.isEmpty())
                    byKey.insert(key, *row);
            }
            if (fault.drop)
                return FakeResponse::dropped();
            FakeResponse response = FakeResponse::json(fault.status, QByteArray());
            response.delay = fault.delay;
            response.headers = fault.headers;
            if (fault.body)
                response.body = *fault.body;
            else if (row && fault.status < 300)
                response.body = QByteArray::fromStdString(records[*row].dump());
            else
                response.body = QByteArrayLiteral(R"({"detail":"Server error."})");
            return response;
        }
    };
    std::shared_ptr<State> m_state;
};
