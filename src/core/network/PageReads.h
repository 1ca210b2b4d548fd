#pragma once

#include "core/errors/StateError.h"
#include "core/network/ReadState.h"

#include <QList>
#include <QObject>
#include <QString>
#include <utility>

// The base of every page's reader: the class named `<Subject>Reads` under
// features/<feature>/services/ that holds what a page reads of the server, without widgets.
//  - It owns the page's read states (addRead), so whatever forgets them at a school switch finds
//    them all in all().
//  - It is given its repositories when it is built, never looks them up at a read.
//  - A read whose repository it was built without fails as this computer's failure (from): a missing
//    service never reads as a list without entries, nor leaves the read idle.
class PageReads : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageReads)

public:
    // Every read this reader owns, in the order they were added.
    const QList<ReadStatus*>& all() const { return m_reads; }
    // Another school: every read is forgotten, and answers on their way are dropped.
    void forgetAll();

protected:
    explicit PageReads(QObject* parent)
        : QObject(parent) {}

    template <typename T> ReadState<T>* addRead() {
        auto* read = new ReadState<T>(this);
        m_reads.append(read);
        return read;
    }

    // `fetch(*repository, token)` as a read's fetch (see ReadState::read): the repository is handed
    // the read's token for every request it makes. Without a repository, the fetch
    // fails saying that `service` ("The library") is not available on this computer.
    template <typename Repository, typename Fetch>
    static auto from(Repository* repository, const QString& service, Fetch fetch) {
        return [repository, service, fetch = std::move(fetch)](ReadToken read) {
            if (!repository)
                throw StateError(service + QStringLiteral(" is not available on this computer."));
            return fetch(*repository, std::move(read));
        };
    }

private:
    QList<ReadStatus*> m_reads;
};
