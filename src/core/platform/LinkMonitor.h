#pragma once

#include <QList>
#include <QObject>

// The kinds of network link the machine reports; `none` means no link at all.
enum class LinkKind { none, ethernet, wifi, mobile, other };

// A list counts as a link when it holds at least one kind other than `none`.
inline bool hasValidLink(const QList<LinkKind>& links) {
    for (LinkKind kind : links) {
        if (kind != LinkKind::none)
            return true;
    }
    return false;
}

// The operating system's report of network links: the current kinds on request and a signal for
// every change (never the same list twice in a row).
class LinkMonitor : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LinkMonitor)
public:
    using QObject::QObject;
    ~LinkMonitor() override = default;

    virtual QList<LinkKind> currentLinks() const = 0;
    // Begins following the system's reports, which may be slow to set up; the start calls it once the
    // window is up. currentLinks() answers before it too.
    virtual void startWatching() {}

signals:
    void linksChanged(const QList<LinkKind>& links);
};
