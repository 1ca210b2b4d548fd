#pragma once

#include "core/network/DioClient.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QUrl>
#include <QUrlQuery>
#include <memory>

// The answers a client has taken in since this was made, one address each. A small answer is handed
// on to its caller, and the read state it lands on, before control returns to the event loop, so
// once the count shows an answer a test can look at what it changed, or that it changed nothing.
// (Failed replies count too: the client has taken them in all the same.)
class AnswersTaken final {
public:
    explicit AnswersTaken(DioClient& client)
        : m_context(std::make_unique<QObject>()) {
        // Every connection pool of the client: some requests keep connections of their own.
        const QList<QNetworkAccessManager*> managers = client.findChildren<QNetworkAccessManager*>();
        Q_ASSERT(!managers.isEmpty());
        for (QNetworkAccessManager* manager : managers)
            QObject::connect(manager, &QNetworkAccessManager::finished, m_context.get(),
                             [this](QNetworkReply* reply) { m_urls.append(reply->url()); });
    }

    int to(const QString& path) const {
        int n = 0;
        for (const QUrl& url : m_urls)
            n += url.path() == path ? 1 : 0;
        return n;
    }
    // Those to `path` whose query has `name` set to `value`.
    int to(const QString& path, const QString& name, const QString& value) const {
        int n = 0;
        for (const QUrl& url : m_urls)
            n += url.path() == path && QUrlQuery(url).queryItemValue(name) == value ? 1 : 0;
        return n;
    }

private:
    std::unique_ptr<QObject> m_context; // ends the connection with this object
    QList<QUrl> m_urls;
};
