#include "ui/widgets/ColumnShares.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <numeric>

ColumnShares::ColumnShares(QTableView* view, QList<int> shares)
    : QObject(view)
    , m_view(view)
    , m_shares(std::move(shares)) {
    QHeaderView* header = view->horizontalHeader();
    header->setStretchLastSection(false);
    for (int column = 0; column < m_shares.size(); ++column) {
        if (m_shares[column] > 0)
            header->setSectionResizeMode(column, QHeaderView::Interactive);
    }
    view->viewport()->installEventFilter(this);
    // A column that sizes itself (to its contents) changes the room the others share.
    connect(header, &QHeaderView::sectionResized, this, [this](int column) {
        if (m_shares.value(column) == 0)
            apply();
    });
    apply();
}

bool ColumnShares::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize)
        apply();
    return QObject::eventFilter(watched, event);
}

void ColumnShares::apply() {
    if (m_applying) {
        m_roomChanged = true;
        return;
    }
    m_applying = true;
    // Resizing a column may make the header size its own columns again; share what is left then.
    for (int pass = 0; pass < 3; ++pass) {
        m_roomChanged = false;
        share();
        if (!m_roomChanged)
            break;
    }
    m_applying = false;
}

void ColumnShares::share() {
    QHeaderView* header = m_view->horizontalHeader();
    int room = m_view->viewport()->width();
    for (int column = 0; column < header->count(); ++column) {
        if (m_shares.value(column) == 0 && !header->isSectionHidden(column))
            room -= header->sectionSize(column);
    }
    room = qMax(room, 0);
    const int total = std::accumulate(m_shares.cbegin(), m_shares.cend(), 0);
    int given = 0;
    int lastShared = -1;
    for (int column = 0; column < m_shares.size(); ++column) {
        if (m_shares[column] <= 0)
            continue;
        const int width = room * m_shares[column] / total;
        header->resizeSection(column, width);
        given += width;
        lastShared = column;
    }
    if (lastShared >= 0) // the rounding's leftover pixels
        header->resizeSection(lastShared, header->sectionSize(lastShared) + room - given);
}
