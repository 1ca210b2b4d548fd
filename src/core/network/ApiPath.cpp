#include "core/network/ApiPath.h"

#include <QUrl>
#include <stdexcept>

QString apiPath(std::initializer_list<QString> segments) {
    QString path = QStringLiteral("/");
    for (const QString& segment : segments) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            throw std::invalid_argument("An empty, \".\" or \"..\" path segment cannot address a resource.");
        path += QString::fromLatin1(QUrl::toPercentEncoding(segment)) + QLatin1Char('/');
    }
    return path;
}

QString encodeQuery(const QueryParams& query) {
    QString encoded;
    for (const auto& [name, value] : query) {
        if (!encoded.isEmpty())
            encoded += QLatin1Char('&');
        encoded += QString::fromLatin1(QUrl::toPercentEncoding(name)) + QLatin1Char('=') +
                   QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    return encoded;
}
