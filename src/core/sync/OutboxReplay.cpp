/*
 * Decides what may be sent and what an attempt does to its row, without sending anything or
 * touching the store. Before a send, the stored endpoint is resolved against the base address and
 * must stay below the API root, and the key must fit a header. Afterwards an answer, a client
 * error, another failure or a hold becomes a PushOutcome, whose stopsPass is set for failures that
 * requeue the row. The note texts also serve as markers, since isNote recognises a stored
 * last_error by its wording.
 */
#include "core/sync/OutboxReplay.h"

#include "core/network/ApiPath.h"
#include "core/network/HttpClient.h"

#include <QUrl>

namespace OutboxReplay {

QString quarantineNote() {
    return QStringLiteral("Quarantined: Automatic reconnection replay blocked for sensitive operations under "
                          "Phase 13 policy. Manual verification required.");
}

QString newerCopyNote() {
    return QStringLiteral(
        "Not sent: a newer copy of it is waiting or in doubt, and goes instead. This copy is "
        "removed once the server has recorded the newer one.");
}

QString interruptedSensitiveNote() {
    return QStringLiteral("Interrupted while sending: the server may already have applied this operation. "
                          "Manual verification required.");
}

QString interruptedNote() {
    return QStringLiteral("Interrupted while sending; queued again with the same idempotency key.");
}

QString sentAgainNote() {
    return QStringLiteral("Sent again after verification, with its stored key.");
}

// Holds are matched by their first word because their texts vary, for example with the school. The
// other notes must match whole, so after a change of wording, rows stored with the old text no
// longer count as notes.
bool isNote(const QString& lastError) {
    return lastError.startsWith(QLatin1String("Held")) || lastError == quarantineNote() ||
           lastError == newerCopyNote() || lastError == interruptedSensitiveNote() ||
           lastError == interruptedNote() || lastError == sentAgainNote();
}

QString unknownTargetNote() {
    return QStringLiteral("Held: this client does not know this kind of write, so it is not sent.");
}

QString resolveEndpoint(const QString& endpoint, const QString& baseUrl) {
    QString path = endpoint;
    // "api/..." is taken as the same full server path as "/api/...". Any other endpoint is
    // relative to the API root and comes back unchanged, as does every endpoint when the base has
    // no host.
    if (path.startsWith(QLatin1String("api/")))
        path.prepend(QLatin1Char('/'));
    if (!path.startsWith(QLatin1String("/api/")))
        return endpoint;
    const QUrl base(baseUrl);
    if (!base.isValid() || base.host().isEmpty())
        return endpoint;
    const QString basePath = base.path();
    const qsizetype apiAt = basePath.indexOf(QLatin1String("/api/"));
    // For a base path of "/app/api/v1/" apiAt is 4 and the mount is "/app", so "/api/v1/marks/"
    // becomes "/app/api/v1/marks/" on the server. An index of 0 or -1 means there is nothing in
    // front.
    const QString mount = apiAt > 0 ? basePath.left(apiAt) : QString();
    const QString origin =
        base.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
            .toString(QUrl::FullyEncoded);
    return origin + mount + path;
}

bool isSendableEndpoint(const QString& endpoint, const QString& baseUrl) {
    if (!isPathBelowApiRoot(endpoint))
        return false;
    QString path = resolveEndpoint(endpoint, baseUrl);
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    const QUrl root(baseUrl);
    const QUrl address = HttpClient::joinAddress(baseUrl, path, {});
    // Tested on the joined address, not on the stored text: with a root path of "/api/v1/", an
    // address under "/api/v2/" passes the host tests but fails the last one.
    return address.scheme() == root.scheme() && address.host() == root.host() &&
           address.port() == root.port() && address.userInfo().isEmpty() &&
           address.path().startsWith(root.path());
}

QString refusedEndpointNote() {
    return QStringLiteral("Not sent: the endpoint is not a path below the server's API root.");
}

bool isSendableKey(const QString& key) {
    if (key.isEmpty())
        return false;
    for (const QChar c : key) {
        // The range starts just above the space (0x20), so a key containing a space is refused
        // too.
        if (c.unicode() < 0x21 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

QString refusedKeyNote() {
    return QStringLiteral("Not sent: the stored idempotency key is empty or holds characters a request "
                          "header cannot carry.");
}

std::optional<QString> unsendableNote(const QString& endpoint, const QString& key, const QString& baseUrl) {
    if (!isSendableEndpoint(endpoint, baseUrl))
        return refusedEndpointNote();
    if (!isSendableKey(key))
        return refusedKeyNote();
    return std::nullopt;
}

std::optional<qint64> remoteIdFrom(const nlohmann::ordered_json& body) {
    if (!body.is_object())
        return std::nullopt;
    // An "id" that is text or null is passed over, not converted: {"id": "12", "remote_id": 7}
    // gives 7.
    for (const char* key : {"id", "remote_id"}) {
        const auto it = body.find(key);
        if (it != body.end() && it->is_number_integer())
            return it->get<qint64>();
    }
    return std::nullopt;
}

PushOutcome outcomeOfAnswer(int statusCode) {
    // Another status, such as 204, puts the row back in the queue but lets the pass go on.
    if (statusCode == 200 || statusCode == 201)
        return {PushOutcome::Kind::delivered, false, {}};
    return {PushOutcome::Kind::requeued, false,
            QStringLiteral("Unexpected response code %1").arg(statusCode)};
}

PushOutcome outcomeOfClientError(int responseStatus, const std::optional<QString>& message) {
    const QString text = message && !message->isEmpty() ? *message : QStringLiteral("Network error");
    // Only these two end the row for good. Every other status, such as 0, 401 or 500, requeues it
    // and stops the pass.
    if (responseStatus == 400 || responseStatus == 422)
        return {PushOutcome::Kind::refused, false, text};
    return {PushOutcome::Kind::requeued, true, text};
}

PushOutcome outcomeOfFailure(const QString& text) {
    return {PushOutcome::Kind::requeued, true, text};
}

PushOutcome outcomeOfHold(const QString& note) {
    return {PushOutcome::Kind::held, false, note};
}

} // namespace OutboxReplay
