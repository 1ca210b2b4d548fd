/*
 * Keeps the remembered intents as one JSON array under a single key of the secure store, with no
 * copy in memory. Finding, creating and dropping each load the whole list; the last two change it
 * and write it back whole. Entries past their lifetime are filtered out while loading, so they
 * leave the store only at the next write. A request is matched by a hash of its body, whereas
 * dropping goes by the idempotency key.
 */
#include "features/fees/services/PaymentIntentRegistry.h"

#include "core/storage/SecureStorageService.h"
#include "core/utils/Clock.h"
#include "core/utils/IsoDateTime.h"

#include <QCryptographicHash>
#include <QUuid>
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

PaymentIntentRegistry::PaymentIntentRegistry(SecureStorageService& storage)
    : m_storage(storage) {}

// The fields go into a JSON array before hashing, so their boundaries count: reference "ab" with
// notes "c" differs from "a" with "bc". Outer blanks do not matter, letter case does. Changing the
// order or set of fields would make stored intents unfindable, and a retry would then get a new
// key.
QString PaymentIntentRegistry::fingerprintOf(const QString& tenantId, const CreatePaymentRequest& request) {
    const Json entries =
        Json::array({tenantId.toStdString(), request.invoiceId.toStdString(), request.amount.minorUnits(),
                     request.paymentMethod.code().toStdString(),
                     request.referenceNumber.trimmed().toStdString(), request.notes.trimmed().toStdString()});
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::fromStdString(entries.dump()), QCryptographicHash::Sha256)
            .toHex());
}

QCoro::Task<std::optional<PaymentIntent>> PaymentIntentRegistry::find(QString tenantId,
                                                                      CreatePaymentRequest request) {
    // Taken into a local before the first suspension, so that nothing after a co_await reads a
    // member of a registry that may be gone by then.
    SecureStorageService& storage = m_storage;
    const QString fingerprint = fingerprintOf(tenantId, request);
    QCoro::Task<QList<Entry>> read = load(storage);
    const QList<Entry> entries = co_await std::move(read);
    for (const Entry& entry : entries) {
        if (entry.fingerprint == fingerprint)
            co_return entry.intent;
    }
    co_return std::nullopt;
}

QCoro::Task<PaymentIntent> PaymentIntentRegistry::create(QString tenantId, CreatePaymentRequest request,
                                                         std::optional<QStringList> baseline) {
    SecureStorageService& storage = m_storage;
    const QString fingerprint = fingerprintOf(tenantId, request);
    QCoro::Task<QList<Entry>> read = load(storage);
    QList<Entry> entries = co_await std::move(read);
    // An earlier entry of the same body gives way, so a fingerprint is stored at most once and
    // find cannot return a superseded key.
    entries.removeIf([&fingerprint](const Entry& entry) { return entry.fingerprint == fingerprint; });
    const PaymentIntent intent{QUuid::createUuid().toString(QUuid::WithoutBraces), Clock::now().toUTC(),
                               std::move(baseline)};
    entries.append({fingerprint, intent});
    QCoro::Task<> write = save(storage, std::move(entries));
    co_await std::move(write);
    co_return intent;
}

QCoro::Task<> PaymentIntentRegistry::drop(QString key) {
    SecureStorageService& storage = m_storage;
    QCoro::Task<QList<Entry>> read = load(storage);
    QList<Entry> entries = co_await std::move(read);
    const qsizetype removed =
        entries.removeIf([&key](const Entry& entry) { return entry.intent.key == key; });
    // A key that is unknown, expired or already dropped leaves the store unwritten.
    if (removed == 0)
        co_return;
    QCoro::Task<> write = save(storage, std::move(entries));
    co_await std::move(write);
}

QCoro::Task<QList<PaymentIntentRegistry::Entry>> PaymentIntentRegistry::load(SecureStorageService& storage) {
    QCoro::Task<std::optional<QString>> read = storage.read(QString::fromLatin1(kStorageKey));
    const std::optional<QString> text = co_await std::move(read);
    QList<Entry> entries;
    if (!text)
        co_return entries;
    // With exceptions turned off, unparsable text gives a discarded value, which is no array:
    // damaged content counts as an empty list and the next create overwrites it.
    const Json stored = Json::parse(text->toStdString(), nullptr, false);
    if (!stored.is_array())
        co_return entries;
    // 24 hours are 86400 seconds: an entry made exactly that long ago still counts, an older one
    // is left out.
    const QDateTime oldest = Clock::now().addSecs(-std::chrono::seconds(kLifetime).count());
    for (const Json& item : stored) {
        if (!item.is_object() || !item.contains("fingerprint") || !item.contains("key") ||
            !item.contains("created"))
            continue;
        Entry entry;
        entry.fingerprint = QString::fromStdString(item.value("fingerprint", std::string()));
        entry.intent.key = QString::fromStdString(item.value("key", std::string()));
        entry.intent.createdAt = readIsoDateTime(QString::fromStdString(item.value("created", std::string())))
                                     .value_or(QDateTime());
        // An unreadable date became an invalid QDateTime above; such an entry is left out, since
        // its age cannot be told.
        if (!entry.intent.createdAt.isValid() || entry.intent.createdAt < oldest)
            continue;
        const auto baseline = item.find("baseline");
        if (baseline != item.end() && baseline->is_array()) {
            QStringList ids;
            for (const Json& id : *baseline)
                ids << QString::fromStdString(id.is_string() ? id.get<std::string>() : std::string());
            entry.intent.baseline = ids;
        }
        entries.append(entry);
    }
    co_return entries;
}

QCoro::Task<> PaymentIntentRegistry::save(SecureStorageService& storage, QList<Entry> entries) {
    Json stored = Json::array();
    for (const Entry& entry : entries) {
        Json item{{"fingerprint", entry.fingerprint.toStdString()},
                  {"key", entry.intent.key.toStdString()},
                  {"created", formatIsoDateTime(entry.intent.createdAt).toStdString()}};
        if (entry.intent.baseline) {
            Json ids = Json::array();
            for (const QString& id : *entry.intent.baseline)
                ids.push_back(id.toStdString());
            item["baseline"] = std::move(ids);
        } else {
            // Not an empty array, which load would read back as an invoice known to have had no
            // payments.
            item["baseline"] = nullptr;
        }
        stored.push_back(std::move(item));
    }
    QCoro::Task<> write =
        storage.write(QString::fromLatin1(kStorageKey), QString::fromStdString(stored.dump()));
    co_await std::move(write);
}
