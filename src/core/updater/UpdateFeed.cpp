/*
 * Picks the newest release out of an RSS feed in a single pass over the XML. newestReleaseAfter
 * looks for item elements, readItem collects the texts of each into ItemFields, and AppVersion
 * decides whether the item beats both the running version and the best one so far. The result is
 * handed out only after the document has been read to its end without an error.
 */
#include "core/updater/UpdateFeed.h"

#include "core/updater/AppVersion.h"

#include <QLoggingCategory>
#include <QXmlStreamReader>

Q_LOGGING_CATEGORY(lcUpdateFeed, "app.updater.feed")

namespace {

struct ItemFields {
    QString title;
    QString link;
    QString enclosureUrl;
    QString version;
    QString shortVersion;
};

// Matches by local name so that the feed may use any namespace prefix for the version fields.
void readEnclosure(const QXmlStreamAttributes& attributes, ItemFields& item) {
    for (const QXmlStreamAttribute& attribute : attributes) {
        const auto name = attribute.name();
        if (name == QLatin1String("url"))
            item.enclosureUrl = attribute.value().toString().trimmed();
        else if (name == QLatin1String("version"))
            item.version = attribute.value().toString().trimmed();
        else if (name == QLatin1String("shortVersionString"))
            item.shortVersion = attribute.value().toString().trimmed();
    }
}

// Expects the reader on the item's start tag and leaves it on the end tag. Each branch must
// consume its child element completely, or the loop would descend into that child and take its end
// for the item's.
ItemFields readItem(QXmlStreamReader& reader) {
    ItemFields item;
    while (reader.readNextStartElement()) {
        const auto name = reader.name();
        if (name == QLatin1String("enclosure")) {
            readEnclosure(reader.attributes(), item);
            reader.skipCurrentElement();
        } else if (name == QLatin1String("title") && reader.namespaceUri().isEmpty()) {
            item.title = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (name == QLatin1String("link") && reader.namespaceUri().isEmpty()) {
            item.link = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (name == QLatin1String("version") && item.version.isEmpty()) {
            item.version = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (name == QLatin1String("shortVersionString") && item.shortVersion.isEmpty()) {
            item.shortVersion = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else {
            reader.skipCurrentElement();
        }
    }
    return item;
}

} // namespace

namespace UpdateFeed {

std::optional<FeedRelease> newestReleaseAfter(const QByteArray& xml, const QString& currentVersion) {
    QXmlStreamReader reader(xml);
    std::optional<FeedRelease> newest;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("item"))
            continue;
        const ItemFields item = readItem(reader);
        // The short version is preferred for comparison as well as display: a build version "120"
        // would be read as 120.0.0 and outrank 1.4.0.
        const QString version = item.shortVersion.isEmpty() ? item.version : item.shortVersion;
        if (version.isEmpty() || !AppVersion::isNewer(version, currentVersion))
            continue;
        // Items may come in any order: from 1.4.0, 1.6.0 and 1.5.0 the second is kept. Of two
        // equal versions the first stays.
        if (newest && !AppVersion::isNewer(version, newest->version))
            continue;
        newest = FeedRelease{version, item.title, QUrl(item.enclosureUrl), QUrl(item.link)};
    }
    // An error also ends the loop above, so a release found before the broken spot is dropped with
    // the rest.
    if (reader.hasError()) {
        qCWarning(lcUpdateFeed) << "Update feed is not well-formed:" << reader.errorString();
        return std::nullopt;
    }
    return newest;
}

} // namespace UpdateFeed
