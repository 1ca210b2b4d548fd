/*
 * Places four cards in one grid and moves them between one and two columns as the width changes.
 * It starts stacked, and a resize rebuilds the grid only when the new width calls for the other
 * mode. The cards become children of this widget and are deleted with it.
 */
#include "features/dashboard/presentation/ActivityColumns.h"

#include <QGridLayout>
#include <QResizeEvent>

namespace {
constexpr int kColumnGap = 20;
constexpr int kStackedGap = 20;
constexpr int kCardGapInColumn = 24;
} // namespace

ActivityColumns::ActivityColumns(QWidget* applications, QWidget* inquiries, QWidget* supportTickets,
                                 QWidget* audit, QWidget* parent)
    : QWidget(parent)
    , m_applications(applications)
    , m_inquiries(inquiries)
    , m_supportTickets(supportTickets)
    , m_audit(audit) {
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    for (QWidget* card : {applications, inquiries, supportTickets, audit})
        card->setParent(this);
    arrange(false);
}

void ActivityColumns::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The breakpoint itself still counts as narrow: 900 gives one column, 901 gives two.
    const bool two = twoColumnsForWidth(event->size().width());
    if (two != m_twoColumns)
        arrange(two);
}

void ActivityColumns::arrange(bool twoColumns) {
    m_twoColumns = twoColumns;
    // This takes the cards out of the layout only; they stay children of this widget. On the
    // constructor's call the grid is still empty.
    for (QWidget* card : {m_applications, m_inquiries, m_supportTickets, m_audit})
        m_grid->removeWidget(card);
    // The grid remembers a column's stretch after its cards have left, so a leftover 1 would
    // reserve half the width for an empty column.
    m_grid->setColumnStretch(1, 0);
    if (twoColumns) {
        m_grid->setHorizontalSpacing(kColumnGap);
        m_grid->setVerticalSpacing(kCardGapInColumn);
        m_grid->addWidget(m_applications, 0, 0);
        m_grid->addWidget(m_supportTickets, 1, 0);
        m_grid->addWidget(m_inquiries, 0, 1);
        m_grid->addWidget(m_audit, 1, 1);
        m_grid->setColumnStretch(0, 1);
        m_grid->setColumnStretch(1, 1);
    } else {
        m_grid->setVerticalSpacing(kStackedGap);
        m_grid->addWidget(m_applications, 0, 0);
        m_grid->addWidget(m_inquiries, 1, 0);
        m_grid->addWidget(m_supportTickets, 2, 0);
        m_grid->addWidget(m_audit, 3, 0);
        m_grid->setColumnStretch(0, 1);
    }
}
