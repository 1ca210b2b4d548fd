#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

// The rules by which the push worker replays one outbox row: which targets are never replayed
// automatically, where a stored endpoint goes, what an answer or a failure does to the row.
namespace OutboxReplay {

// last_error of a sensitive row set aside on a reconnection pass.
QString quarantineNote();
// last_error of a sensitive row found mid-send when a pass starts: the server may have applied it.
QString interruptedSensitiveNote();
// last_error of any other row found mid-send: it goes back to the queue with its idempotency key.
QString interruptedNote();
// last_error of a row whose target no feature registered: it stays queued, never sent.
QString unknownTargetNote();
// last_error of a copy held back while a newer copy of the same entity waits or is in doubt.
QString newerCopyNote();
// last_error of a set-aside row someone chose to send again: it is not set aside again on a
// reconnection pass, which would undo that choice unseen.
QString sentAgainNote();
// Whether `lastError` is one of the notes above or a hold, rather than the failure of an attempt.
bool isNote(const QString& lastError);

// The address to send a stored endpoint to. Endpoints are relative to the API root ("/attendance/bulk/"),
// but some writers store the full server path ("/api/v1/examinations/marks/bulk/"); joined to the API
// root that would repeat the prefix, so such a path is resolved against the server's origin (and any
// path in front of the root's "/api/" part). `baseUrl` is the client's base address.
QString resolveEndpoint(const QString& endpoint, const QString& baseUrl);

// Whether a stored endpoint may be sent: a path (relative to the API root, or a full server path
// under "/api/") whose address, resolved against `baseUrl`, lies below the API root. Anything else
// (another host, a way out of the root) would carry the write and its key elsewhere.
bool isSendableEndpoint(const QString& endpoint, const QString& baseUrl);
// last_error of a row whose endpoint is not sendable; such a row is "failed" and never sent.
QString refusedEndpointNote();
// Whether a stored idempotency key can go in a header: not empty, printable ASCII only. A control
// character (only a damaged or foreign store holds one) would end the header line early.
bool isSendableKey(const QString& key);
// last_error of a row whose key is not sendable; such a row is "failed" and never sent.
QString refusedKeyNote();
// Why a row can never be sent (its endpoint or its key), none when it can.
std::optional<QString> unsendableNote(const QString& endpoint, const QString& key, const QString& baseUrl);

// The server's id of a delivered record: an integer "id", else an integer "remote_id", else none.
std::optional<qint64> remoteIdFrom(const nlohmann::ordered_json& body);

// What one attempt does to its row.
struct PushOutcome {
    enum class Kind {
        delivered, // local rows marked synced, outbox row deleted
        requeued,  // back to "queued" with one more retry
        refused,   // "failed": never sent again
        held,      // not sent: back to "queued" with a note, its retry count unchanged
    };
    Kind kind = Kind::requeued;
    bool stopsPass = false;
    QString lastError; // for requeued, refused and held rows

    friend bool operator==(const PushOutcome&, const PushOutcome&) = default;
};

// An answer without a client error (a 2xx status).
PushOutcome outcomeOfAnswer(int statusCode);
// An HTTP client error; `responseStatus` is 0 when no answer arrived.
PushOutcome outcomeOfClientError(int responseStatus, const std::optional<QString>& message);
// Any other failure (the local store among them), by its text.
PushOutcome outcomeOfFailure(const QString& text);
// A request the client kept back before it left (its school is not the signed-in one), with why.
PushOutcome outcomeOfHold(const QString& note);

} // namespace OutboxReplay
