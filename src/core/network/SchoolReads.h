#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class CancelToken;

// The GET requests on their way, each with the school whose records it asks for, so that those of a
// school no longer signed in are aborted once a school switch ends: their answers are not wanted, and
// one may be megabytes. A request's entry is its own cancel token, held weakly: it lapses once the
// request and its failure are gone.
class SchoolReads final {
public:
    void add(const std::shared_ptr<CancelToken>& request, const QString& school);
    // Cancels every request of another school than `signedIn` (every one when none is signed in).
    void abortOutside(const std::optional<QString>& signedIn);

private:
    struct Entry {
        std::weak_ptr<CancelToken> request;
        QString school;
    };
    QList<Entry> m_entries;
};
