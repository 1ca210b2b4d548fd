#include "features/notifications/data/repositories/NotificationsRemoteRepository.h"

#include "core/network/AnswerReading.h"
#include "core/network/ApiConstants.h"
#include "core/network/DioClient.h"
#include "core/network/ListAnswer.h"
#include "core/network/WriteOutcome.h"
#include "core/utils/JsonReader.h"

#include <limits>

namespace {
using Json = nlohmann::ordered_json;

// One element that is not an object, or fails its parse, fails the whole read; so does an answer
// without its list: read as no rows, it would show an empty inbox or board the server never sent.
template <typename Model> QList<Model> parseList(const Json& body) {
    return modelsOfList<Model>(listanswer::records(body));
}

int clampedCount(qint64 count) {
    return static_cast<int>(std::clamp<qint64>(count, 0, std::numeric_limits<int>::max()));
}

// The unread count: a number under "unread_count" not below zero. Anything else is no count: read
// as zero, it would hide the unread notifications the bell is there to show.
int readUnreadCount(const Json& body) {
    const JsonReader reader(body);
    if (!reader.has("unread_count"))
        throw JsonFormatError("the unread count answer holds no \"unread_count\"");
    const qint64 count = reader.integer("unread_count");
    if (count < 0)
        throw JsonFormatError("the unread count is below zero");
    return clampedCount(count);
}

// How many notifications a mark-all turned read; 1 when the answer names none.
int readUpdatedCount(const Json& body) {
    if (body.is_null())
        return 1;
    const JsonReader reader(body);
    if (!body.contains("updated_count"))
        return 1;
    return clampedCount(reader.integer("updated_count", 0));
}
} // namespace

NotificationsRemoteRepository::NotificationsRemoteRepository(DioClient& client)
    : m_client(client) {}

QCoro::Task<QList<InAppNotificationModel>> NotificationsRemoteRepository::fetchNotifications(ReadToken read) {
    auto getTask = m_client.get(read, QStringLiteral("/notifications/"));
    const ApiResponse response = co_await std::move(getTask);
    QCoro::Task<QList<InAppNotificationModel>> reading =
        readJsonAnswerOffUiThread(response, parseList<InAppNotificationModel>);
    co_return co_await std::move(reading);
}

QCoro::Task<QList<SchoolAnnouncementModel>>
NotificationsRemoteRepository::fetchAnnouncements(ReadToken read) {
    auto getTask = m_client.get(read, QStringLiteral("/notifications/announcements/"));
    const ApiResponse response = co_await std::move(getTask);
    QCoro::Task<QList<SchoolAnnouncementModel>> reading =
        readJsonAnswerOffUiThread(response, parseList<SchoolAnnouncementModel>);
    co_return co_await std::move(reading);
}

QCoro::Task<int> NotificationsRemoteRepository::fetchUnreadCount(ReadToken read) {
    auto getTask = m_client.get(read, QStringLiteral("/notifications/unread-count/"));
    const ApiResponse response = co_await std::move(getTask);
    co_return readUnreadCount(response.json());
}

QCoro::Task<SchoolAnnouncementModel>
NotificationsRemoteRepository::sendAnnouncement(QString title, QString message, QString priority,
                                                QString targetType, QString idempotencyKey,
                                                std::optional<QString> school) {
    Json body;
    body["title"] = title.toStdString();
    body["message"] = message.toStdString();
    body["priority"] = priority.toStdString();
    body["target_type"] = targetType.toStdString();
    body["is_published"] = true;
    body["is_active"] = true;
    body["send_in_app"] = true;
    RequestOptions post = schoolWrite(QStringLiteral("POST"), QStringLiteral("/notifications/announcements/"),
                                      std::move(body), idempotencyKey, std::move(school));
    auto postTask = m_client.request(std::move(post));
    const ApiResponse response = co_await std::move(postTask);
    co_return SchoolAnnouncementModel::fromJson(recordOfWriteAnswer(response));
}

QCoro::Task<int> NotificationsRemoteRepository::sendNotificationRead(QString id) {
    auto postTask = m_client.post(ApiConstants::notificationMarkReadEndpoint(id));
    const ApiResponse response = co_await std::move(postTask);
    co_return response.statusCode;
}

QCoro::Task<int> NotificationsRemoteRepository::sendAllNotificationsRead() {
    auto postTask = m_client.post(QStringLiteral("/notifications/read-all/"));
    const ApiResponse response = co_await std::move(postTask);
    co_return readUpdatedCount(response.json());
}
