/*
 * Turns text from callers into pieces of a request address and vets paths that arrive ready-made.
 * The two builders percent-encode each piece before adding separators, while the check only
 * answers yes or no and leaves the path unchanged.
 */
#include "core/network/ApiPath.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <stdexcept>

QString apiPath(std::initializer_list<QString> segments) {
    QString path = QStringLiteral("/");
    for (const QString& segment : segments) {
        // Percent-encoding leaves dots as they are, so these segments have to be refused rather
        // than escaped.
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            throw std::invalid_argument("An empty, \".\" or \"..\" path segment cannot address a resource.");
        // A segment "a/b" adds "a%2Fb/"; an empty list yields just "/".
        path += QString::fromLatin1(QUrl::toPercentEncoding(segment)) + QLatin1Char('/');
    }
    return path;
}

namespace {
bool hasBlankControlOrBackslash(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.isSpace() || c.category() == QChar::Other_Control || c == QLatin1Char('\\');
    });
}
} // namespace

// The query is left out of the segment check; without a "?", indexOf gives -1 and left(-1) keeps
// the whole path.
bool isPathBelowApiRoot(const QString& path) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (path.isEmpty() || path.startsWith(QLatin1String("//")) || scheme.match(path).hasMatch() ||
        hasBlankControlOrBackslash(path))
        return false;
    // Decoded, so "%2e%2e" and "%2f" count as what a server would read them as.
    const QString decoded = QUrl::fromPercentEncoding(path.left(path.indexOf(QLatin1Char('?'))).toUtf8());
    const QStringList segments = decoded.split(QLatin1Char('/'));
    // The second look catches what encoding hid, such as "%5C" for a backslash.
    return !hasBlankControlOrBackslash(decoded) && !segments.contains(QStringLiteral(".")) &&
           !segments.contains(QStringLiteral(".."));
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
