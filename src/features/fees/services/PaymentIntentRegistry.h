#pragma once

#include "features/fees/data/models/CreatePaymentRequest.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

class SecureStorageService;

// One payment the cashier confirmed: its idempotency key and what the invoice's payments were
// just before its first attempt.
struct PaymentIntent {
    QString key;
    QDateTime createdAt;
    std::optional<QStringList> baseline; // payment ids; none when they could not be read
};

// Remembers each payment intent (school, invoice, amount, method, trimmed reference and notes)
// with one idempotency key, in the secure store, so the same body sent again (after a failure, an
// uncertain outcome or a restart) carries the same key and the server applies it at most once. A
// changed body is another intent. An intent is dropped once its payment is shown recorded, and
// forgotten after a day.
class PaymentIntentRegistry final {
public:
    static constexpr std::chrono::hours kLifetime{24};
    static constexpr const char* kStorageKey = "orvo_payment_intents";

    explicit PaymentIntentRegistry(SecureStorageService& storage);
    PaymentIntentRegistry(const PaymentIntentRegistry&) = delete;
    PaymentIntentRegistry& operator=(const PaymentIntentRegistry&) = delete;

    // The live intent of this body, if one is remembered.
    QCoro::Task<std::optional<PaymentIntent>> find(QString tenantId, CreatePaymentRequest request);
    // Makes a fresh UUID v4 key for the body and stores it before anything is sent; a failing
    // store fails the call, so nothing may be sent.
    QCoro::Task<PaymentIntent> create(QString tenantId, CreatePaymentRequest request,
                                      std::optional<QStringList> baseline);
    QCoro::Task<> drop(QString key);

private:
    struct Entry {
        QString fingerprint;
        PaymentIntent intent;
    };
    static QString fingerprintOf(const QString& tenantId, const CreatePaymentRequest& request);
    // Static, so an operation outlives a registry that goes away while the store is written.
    static QCoro::Task<QList<Entry>> load(SecureStorageService& storage);
    static QCoro::Task<> save(SecureStorageService& storage, QList<Entry> entries);

    SecureStorageService& m_storage;
};
