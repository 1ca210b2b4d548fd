/*
 * Lays cards of equal width out in a grid whose column count follows the space at hand.
 * columnsFor() finds the count from the cards' present figures, and place() rebuilds the grid when
 * that count changes. A resize triggers this by itself, but a changed figure does not, so refit()
 * must be called after new values are set.
 */
#include "features/fees/presentation/FeeFigureCardGrid.h"

#include "ui/widgets/FigureCard.h"
#include "ui/widgets/FigureValue.h"

#include <QGridLayout>
#include <QResizeEvent>

FeeFigureCardGrid::FeeFigureCardGrid(QWidget* parent)
    : QWidget(parent)
    , m_grid(new QGridLayout(this)) {
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(kGap);
}

void FeeFigureCardGrid::addCard(FigureCard* card) {
    card->setParent(this);
    m_cards.append(card);
    // Asks for one row of all cards; the width is weighed at the next resize or refit().
    place(int(m_cards.size()));
}

void FeeFigureCardGrid::refit() {
    place(columnsFor(width()));
}

void FeeFigureCardGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place(columnsFor(event->size().width()));
}

// The most cards side by side, halving the count, at which every figure keeps one line. What a
// card keeps beside its figure (padding, badge) is what it keeps now; a card not yet laid out
// counts its least width.
int FeeFigureCardGrid::columnsFor(int width) const {
    int columns = int(m_cards.size());
    while (columns > 1) {
        // The gaps come off before dividing: at width 900, four cards get (900 - 36) / 4 = 216
        // each and two get (900 - 12) / 2 = 444.
        const int cardWidth = (width - (columns - 1) * kGap) / columns;
        const bool fits = std::all_of(m_cards.cbegin(), m_cards.cend(), [cardWidth](const FigureCard* card) {
            const FigureValue* value = card->valueLabel();
            const int around = value->width() > 0 && card->width() > value->width()
                                   ? card->width() - value->width()
                                   : card->minimumSizeHint().width() - value->minimumSizeHint().width();
            return around + value->oneLineWidth() <= cardWidth;
        });
        if (fits)
            break;
        // Halves rounding up, so five cards are tried as 5, 3, 2 and then 1. One column is taken
        // without a test.
        columns = (columns + 1) / 2;
    }
    return std::max(columns, 1);
}

void FeeFigureCardGrid::place(int columns) {
    if (columns == m_columns)
        return;
    for (FigureCard* card : std::as_const(m_cards))
        m_grid->removeWidget(card);
    // A grid layout keeps its column count after widgets leave it, so old stretches must be
    // cleared or the emptied columns would still take width.
    for (int column = 0; column < m_grid->columnCount(); ++column)
        m_grid->setColumnStretch(column, 0);
    for (qsizetype at = 0; at < m_cards.size(); ++at)
        m_grid->addWidget(m_cards.at(at), int(at) / columns, int(at) % columns);
    for (int column = 0; column < columns; ++column)
        m_grid->setColumnStretch(column, 1);
    m_columns = columns;
}
