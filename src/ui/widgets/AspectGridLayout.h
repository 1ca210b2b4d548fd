#pragma once

#include <QLayout>
#include <QList>

// Lays items out in equal columns whose count depends on the width available: the first
// breakpoint whose width the layout exceeds gives the count, else the fallback. Every cell keeps
// one width-to-height ratio, taller only where a cell's content needs more height at its width;
// cells are `gap` apart both ways.
class AspectGridLayout final : public QLayout {
public:
    struct Breakpoint {
        int aboveWidth;
        int columns;
    };

    AspectGridLayout(QList<Breakpoint> breakpoints, int fallbackColumns, double aspectRatio, int gap,
                     QWidget* parent = nullptr);
    ~AspectGridLayout() override;
    AspectGridLayout(const AspectGridLayout&) = delete;
    AspectGridLayout& operator=(const AspectGridLayout&) = delete;

    int columnsForWidth(int width) const;
    // The count for the width last laid out (the fallback before the first layout).
    int columns() const { return columnsForWidth(m_lastWidth); }

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;

private:
    int cellHeightFor(int cellWidth) const;
    QList<QLayoutItem*> m_items;
    QList<Breakpoint> m_breakpoints;
    int m_fallbackColumns;
    double m_aspectRatio;
    int m_gap;
    int m_lastWidth = 0;
};
