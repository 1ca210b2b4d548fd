#pragma once

#include "core/utils/Money.h"
#include "support/BackendPaths.h"
#include "support/FakeBackend.h"

#include <QList>
#include <QMap>
#include <QString>
#include <chrono>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

// One invoice's payments as the fake backend's server keeps them, answering the fees routes of
// that invoice. Ids are numbers, as a server sends them (invoice 3101, payments from 9037). A payment POST
// whose "X-Idempotency-Key" the ledger has seen records nothing new and answers the payment it recorded under
// that key, marked "Idempotent-Replayed: true", as an idempotent server does. Tests queue faults for the next
// new POSTs: an answer held back past the client's time-out, an error status, a success body that is no
// payment, or a connection closed without an answer.
class PaymentLedger final {
public:
    struct Fault {
        bool records = false; // the payment lands although the answer says otherwise
        int status = 201;
        std::chrono::milliseconds delay{0};
        std::optional<QByteArray> body; // in place of the recorded payment
        bool drop = false;
    };

    static inline const QString& kPayments = backend_path::kFeesPayments;
    static inline const QString& kInvoices = backend_path::kFeesInvoices;

    static inline const QString kInvoiceId = QStringLiteral("3101");

    explicit PaymentLedger(FakeBackend& backend, QString invoiceId = kInvoiceId,
                           Money total = Money::fromMajor(1500))
        : m_state(std::make_shared<State>()) {
        m_state->invoiceId = invoiceId;
        m_state->total = total;
        const std::shared_ptr<State> state = m_state;
        backend.on("POST", kPayments,
                   [state](const RecordedRequest& request) { return state->post(request); });
        backend.on("GET", kPayments, [state](const RecordedRequest&) { return state->list(); });
        backend.on("GET", kInvoices, [state](const RecordedRequest&) {
            return FakeResponse::json(
                200, QByteArray::fromStdString(nlohmann::ordered_json::array({state->invoice()}).dump()));
        });
        backend.on("GET", kInvoices + invoiceId + u'/', [state](const RecordedRequest&) {
            return FakeResponse::json(200, QByteArray::fromStdString(state->invoice().dump()));
        });
    }

    // A payment made before the test, older than any the test records.
    void addEarlierPayment(const QString& amount, const QString& reference = {}) {
        std::lock_guard lock(m_state->mutex);
        m_state->record(amount.toStdString(), reference.toStdString(), {});
    }
    // An entry exactly as given, for answers a server should not give.
    void addRawPayment(const nlohmann::ordered_json& entry) {
        std::lock_guard lock(m_state->mutex);
        m_state->payments.push_back(entry);
    }
    // A payment made before the test and voided since; it no longer counts against the balance.
    void addVoidedPayment(const QString& amount) {
        std::lock_guard lock(m_state->mutex);
        const int row = m_state->record(amount.toStdString(), {}, {});
        m_state->payments[row]["status"] = "VOIDED";
    }
    int replays() const {
        std::lock_guard lock(m_state->mutex);
        return m_state->replays;
    }
    void failNext(Fault fault) {
        std::lock_guard lock(m_state->mutex);
        m_state->faults.append(fault);
    }
    // Payments on the ledger, earlier ones included.
    int rows() const {
        std::lock_guard lock(m_state->mutex);
        return int(m_state->payments.size());
    }
    Money balance() const {
        std::lock_guard lock(m_state->mutex);
        return m_state->balance();
    }
    const QString& invoiceId() const { return m_state->invoiceId; }

private:
    struct State {
        std::mutex mutex;
        QString invoiceId;
        Money total;
        nlohmann::ordered_json payments = nlohmann::ordered_json::array(); // oldest first
        QMap<QString, int> byKey;                                          // key -> index
        QList<Fault> faults;
        int replays = 0;

        Money balance() const {
            Money paid;
            for (const auto& payment : payments) {
                if (payment.value("status", std::string()) == "COMPLETED" && payment.contains("amount"))
                    paid += Money::fromJson(payment["amount"]).value_or(Money());
            }
            return total - paid;
        }
        nlohmann::ordered_json invoice() const {
            return {{"id", invoiceId.toLongLong()},
                    {"invoice_number", "INV-1"},
                    {"student_name", "Sara Khan"},
                    {"student_number", "R-17"},
                    {"issue_date", "2026-03-01"},
                    {"due_date", "2026-03-05"},
                    {"total_amount", total.toAmountString().toStdString()},
                    {"paid_amount", (total - balance()).toAmountString().toStdString()},
                    {"balance", balance().toAmountString().toStdString()},
                    {"status", "ISSUED"}};
        }
        int record(const std::string& amount, const std::string& reference, const QString& key) {
            const int n = int(payments.size()) + 1;
            payments.push_back({{"id", 9036 + n},
                                {"payment_number", "RCP-" + std::to_string(n)},
                                {"invoice_number", "INV-1"},
                                {"student_name", "Sara Khan"},
                                {"amount", amount},
                                {"payment_date", "2026-03-" + std::to_string(10 + n) + "T10:00:00"},
                                {"payment_method", "CASH"},
                                {"reference_number", reference},
                                {"status", "COMPLETED"}});
            if (!key.isEmpty())
                byKey.insert(key, n - 1);
            return n - 1;
        }
        FakeResponse list() {
            std::lock_guard lock(mutex);
            nlohmann::ordered_json newestFirst = nlohmann::ordered_json::array();
            for (auto it = payments.rbegin(); it != payments.rend(); ++it)
                newestFirst.push_back(*it);
            return FakeResponse::json(200, QByteArray::fromStdString(newestFirst.dump()));
        }
        FakeResponse post(const RecordedRequest& request) {
            std::lock_guard lock(mutex);
            const QString key = request.header(QStringLiteral("X-Idempotency-Key"));
            if (byKey.contains(key)) {
                ++replays;
                return FakeResponse::replayed(QByteArray::fromStdString(payments[byKey.value(key)].dump()));
            }
            const auto body = nlohmann::ordered_json::parse(request.body.toStdString(), nullptr, false);
            const std::string amount = body.value("amount", std::string("0.00"));
            const std::string reference = body.value("reference_number", std::string());
            const Fault fault = faults.isEmpty() ? Fault{true} : faults.takeFirst();
            std::optional<int> row;
            if (fault.records)
                row = record(amount, reference, key);
            if (fault.drop)
                return FakeResponse::dropped();
            FakeResponse response = FakeResponse::json(fault.status, QByteArray());
            response.delay = fault.delay;
            if (fault.body)
                response.body = *fault.body;
            else if (row && fault.status < 300)
                response.body = QByteArray::fromStdString(payments[*row].dump());
            else
                response.body = QByteArrayLiteral("{\"detail\":\"Payment refused.\"}");
            return response;
        }
    };
    std::shared_ptr<State> m_state;
};
