#include "ui/widgets/ColumnShares.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <algorithm>

ColumnShares::ColumnShares(QTableView* view, QList<int> shares, QList<int> givingWay)
    : QObject(view)
    , m_view(view)
    , m_shares(std::move(shares))
    , m_givingWay(std::move(givingWay)) {
    QHeaderView* header = view->horizontalHeader();
    header->setStretchLastSection(false);
    for (int column = 0; column < m_shares.size(); ++column) {
        if (m_shares[column] > 0 || m_givingWay.contains(column))
            header->setSectionResizeMode(column, QHeaderView::Interactive);
    }
    view->viewport()->installEventFilter(this);
    // A column that sizes itself (to its contents) changes the room the others share.
    connect(header, &QHeaderView::sectionResized, this, [this](int column) {
        if (m_shares.value(column) == 0 && !m_givingWay.contains(column))
            apply();
    });
    // New rows may hold wider texts, which changes what the giving columns and the shared ones need.
    if (!m_givingWay.isEmpty() && view->model()) {
        const QAbstractItemModel* model = view->model();
        connect(model, &QAbstractItemModel::modelReset, this, &ColumnShares::apply);
        connect(model, &QAbstractItemModel::layoutChanged, this, &ColumnShares::apply);
        connect(model, &QAbstractItemModel::rowsInserted, this, &ColumnShares::apply);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &ColumnShares::apply);
    }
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

int ColumnShares::contentWidth(int column) const {
    // Public on the base class; the table's own override answers.
    const QAbstractItemView* view = m_view;
    return std::max(titleWidth(column), view->sizeHintForColumn(column));
}

void ColumnShares::share() {
    QHeaderView* header = m_view->horizontalHeader();
    int room = m_view->viewport()->width();
    for (int column = 0; column < header->count(); ++column) {
        if (m_shares.value(column) == 0 && !m_givingWay.contains(column) && !header->isSectionHidden(column))
            room -= header->sectionSize(column);
    }
    room = qMax(room, 0);
    if (!m_givingWay.isEmpty()) {
        // The giving columns take their widest cell from what the shared columns leave once they
        // hold theirs whole; short of that, each narrows by the same part of its spare width over
        // its title.
        int sharedNeed = 0;
        for (int column = 0; column < m_shares.size(); ++column) {
            if (m_shares[column] > 0 && !header->isSectionHidden(column))
                sharedNeed += contentWidth(column);
        }
        int wanted = 0;
        int least = 0;
        QList<std::pair<int, int>> giving; // column, wanted width
        for (int column : std::as_const(m_givingWay)) {
            if (column >= header->count() || header->isSectionHidden(column))
                continue;
            giving.append({column, contentWidth(column)});
            wanted += giving.last().second;
            least += titleWidth(column);
        }
        const int given = std::clamp(room - sharedNeed, least, std::max(least, wanted));
        for (const auto& [column, width] : std::as_const(giving)) {
            const int title = titleWidth(column);
            const int spare = wanted > least ? (width - title) * (given - least) / (wanted - least) : 0;
            header->resizeSection(column, title + spare);
            room -= title + spare;
        }
        room = qMax(room, 0);
    }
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
