#include "ui/widgets/ColumnShares.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>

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

int ColumnShares::titleWidth(int column) const {
    // Measured by the style, which applies the style sheet's section font and padding.
    const QHeaderView* header = m_view->horizontalHeader();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.section = column;
    if (header->model())
        option.text = header->model()->headerData(column, Qt::Horizontal).toString();
    return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
}

void ColumnShares::share() {
    QHeaderView* header = m_view->horizontalHeader();
    int room = m_view->viewport()->width();
    for (int column = 0; column < header->count(); ++column) {
        if (m_shares.value(column) == 0 && !header->isSectionHidden(column))
            room -= header->sectionSize(column);
    }
    room = qMax(room, 0);
    // A column whose share would cut its title keeps the title's width; the others share the rest.
    QList<int> titles(m_shares.size(), 0);
    for (int column = 0; column < m_shares.size(); ++column) {
        if (m_shares[column] > 0)
            titles[column] = titleWidth(column);
    }
    QList<int> widths(m_shares.size(), 0);
    QList<bool> pinned(m_shares.size(), false);
    for (bool pinnedOne = true; pinnedOne;) {
        pinnedOne = false;
        int left = room;
        int total = 0;
        for (int column = 0; column < m_shares.size(); ++column) {
            if (m_shares[column] <= 0)
                continue;
            if (pinned[column])
                left -= widths[column];
            else
                total += m_shares[column];
        }
        left = qMax(left, 0);
        for (int column = 0; column < m_shares.size() && total > 0; ++column) {
            if (m_shares[column] <= 0 || pinned[column])
                continue;
            widths[column] = left * m_shares[column] / total;
            if (widths[column] < titles[column]) {
                widths[column] = titles[column];
                pinned[column] = true;
                pinnedOne = true;
            }
        }
    }
    int given = 0;
    int lastFree = -1;
    for (int column = 0; column < m_shares.size(); ++column) {
        if (m_shares[column] <= 0)
            continue;
        given += widths[column];
        if (!pinned[column])
            lastFree = column;
    }
    if (lastFree >= 0) // the rounding's leftover pixels
        widths[lastFree] += qMax(0, room - given);
    for (int column = 0; column < m_shares.size(); ++column) {
        if (m_shares[column] > 0)
            header->resizeSection(column, widths[column]);
    }
}
