#pragma once

#include <QList>
#include <QWidget>

class FigureCard;
class QGridLayout;

// Figure cards of equal width, all in one row where each figure fits on one line there, else in
// rows of two (or one): an amount is read whole, never broken after "PKR".
class FeeFigureCardGrid final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeeFigureCardGrid)

public:
    static constexpr int kGap = 12;

    explicit FeeFigureCardGrid(QWidget* parent = nullptr);

    void addCard(FigureCard* card);
    // The card added `at`-th.
    FigureCard* card(int at) const { return m_cards.at(at); }
    // Lays the cards out again for the figures they now show.
    void refit();
    // How many cards stand side by side.
    int columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int columnsFor(int width) const;
    void place(int columns);

    QGridLayout* m_grid = nullptr;
    QList<FigureCard*> m_cards;
    int m_columns = 0;
};
