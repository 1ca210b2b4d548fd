#include "features/notifications/data/repositories/NotificationsRemoteRepository.h"

#include "core/network/AnswerReading.h"
#include "core/network/ApiConstants.h"
#include "core/network/DioClient.h"
#include "core/network/WriteOutcome.h"
#include "core/utils/JsonReader.h"

#include <limits>

namespace {
// A bare list, or an object's "results" (null: empty); anything else holds no
// rows. One element that is not an object, or fails its parse, fails the whole
// read.
template <typename Model> QList<Model> parseList(const nlohmann::ordered_json& body) {
    const nlohmann::ordered_json* rows = nullptr;
    if (body.is_object() && body.contains("results")) {
        rows = JsonReader(body).list("results");
    } else if (body.is_array()) {
        rows = &body;
    }
    return rows ? modelsOfList<Model>(*rows) : QList<Model>();
}

// The count under `key`; `whenMissing` for an absent body or key. A non-object
// body or a count that is not a number throws.
int readCount(const nlohmann::ordered_json& body, std::string_view key, int whenMissing) {
    if (body.is_null())
        return whenMissing;
    const JsonReader reader(body);
    if (!body.contains(key))
        return whenMissing;
    const qint64 count = reader.integer(key, 0);
    return static_cast<int>(
        std::clamp<qint64>(count, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
} // namespace

NotificationsRemoteRepository::NotificationsRemoteRepository(DioClient& client)
    : m_client(client) {}

QCoro::Task<std::optional<SchoolAnnouncementModel>>
NotificationsRemoteRepository::createAnnouncement(QString title, QString message, QString priority,
                                                  QString targetType) {
    try {
        QCoro::Task<SchoolAnnouncementModel> post = sendAnnouncement(
            std::move(title), std::move(message), std::move(priority), std::move(targetType));
        co_return co_await std::move(post);
    } catch (...) {
    }
    co_return std::nullopt;
}

QCoro::Task<bool> NotificationsRemoteRepository::markNotificationAsRead(QString id) {
    try {
        QCoro::Task<int> post = sendNotificationRead(std::move(id));
        co_return co_await std::move(post) == 200;
    } catch (...) {
    }
    co_return false;
}

QCoro::Task<int> NotificationsRemoteRepository::markAllNotificationsAsRead() {
    try {
        co_return co_await sendAllNotificationsRead();
    } catch (...) {
    }
    co_return 0;
}

QCoro::Task<QList<InAppNotificationModel>> NotificationsRemoteRepository::fetchNotifications() {
    const ApiResponse response = co_await m_client.get(QStringLiteral("/notifications/"));
    QCoro::Task<QList<InAppNotificationModel>> reading =
        readJsonAnswerOffUiThread(response, parseList<InAppNotificationModel>);
    co_return co_await std::move(reading);
}

QCoro::Task<QList<SchoolAnnouncementModel>> NotificationsRemoteRepository::fetchAnnouncements() {
    const ApiResponse response = co_await m_client.get(QStringLiteral("/notifications/announcements/"));
    co_return parseList<SchoolAnnouncementModel>(response.json());
}

QCoro::Task<SchoolAnnouncementModel>
NotificationsRemoteRepository::sendAnnouncement(QString title, QString message, QString priority,
                                                QString targetType, QString idempotencyKey) {
    nlohmann::ordered_json body;
    body["title"] = title.toStdString();
    body["message"] = message.toStdString();
    body["priority"] = priority.toStdString();
    body["target_type"] = targetType.toStdString();
    body["is_published"] = true;
    body["is_active"] = true;
    body["send_in_app"] = true;
    const ApiResponse response =
        co_await m_client.post(QStringLiteral("/notifications/announcements/"), std::move(body), {},
                               idempotencyKeyHeader(idempotencyKey));
    co_return SchoolAnnouncementModel::fromJson(recordOfWriteAnswer(response));
}

QCoro::Task<int> NotificationsRemoteRepository::sendNotificationRead(QString id) {
    const ApiResponse response = co_await m_client.post(ApiConstants::notificationMarkReadEndpoint(id));
    co_return response.statusCode;
}

QCoro::Task<int> NotificationsRemoteRepository::sendAllNotificationsRead() {
    const ApiResponse response = co_await m_client.post(QStringLiteral("/notifications/read-all/"));
    co_return readCount(response.json(), "updated_count", 1);
}

QCoro::Task<int> NotificationsRemoteRepository::fetchUnreadCount() {
    const ApiResponse response = co_await m_client.get(QStringLiteral("/notifications/unread-count/"));
    co_return readCount(response.json(), "unread_count", 0);
}
