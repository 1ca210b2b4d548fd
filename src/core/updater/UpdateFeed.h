#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

// One release announced by the update feed.
struct FeedRelease {
    QString version; // the version shown to people when the feed gives one, else the build version
    QString title;
    QUrl downloadUrl; // the enclosure's address
    QUrl infoUrl;     // the item's link

    bool operator==(const FeedRelease&) const = default;
};

// Reading of the release feed: an RSS channel whose items carry an enclosure with the release's
// address and version attributes (or version elements inside the item), in whatever XML namespace
// the feed declares.
namespace UpdateFeed {

// The newest release in `xml` that is newer than `currentVersion`; absent when there is none or
// the feed is not well-formed.
std::optional<FeedRelease> newestReleaseAfter(const QByteArray& xml, const QString& currentVersion);

} // namespace UpdateFeed
