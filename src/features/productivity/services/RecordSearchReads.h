#pragma once

#include "core/network/PageReads.h"
#include "features/productivity/services/GlobalSearchCoordinator.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

// The record search's read, without widgets: the hits of the newest search in one read state. Hits
// of another text or filter are no answer to a search: only the same search keeps its hits while it
// runs again, and as not current if that fails. Without the search coordinator a search fails as
// this computer's failure.
class RecordSearchReads final : public PageReads {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordSearchReads)

public:
    explicit RecordSearchReads(GlobalSearchCoordinator* coordinator, QObject* parent = nullptr);

    // The hits of the newest search; idle while nothing is asked.
    const ReadState<QList<GlobalSearchResult>>* hits() const { return m_hits; }

    // Searches `text` in `category` (every category without one); true when the answer landed.
    QCoro::Task<bool> search(std::optional<SearchCategory> category, QString text);
    // Nothing is asked any more (a blank field): the hits go.
    void clear();

private:
    GlobalSearchCoordinator* m_coordinator;
    ReadState<QList<GlobalSearchResult>>* m_hits;
    std::pair<QString, std::optional<SearchCategory>> m_lastAsked; // the search the hits answer
};
