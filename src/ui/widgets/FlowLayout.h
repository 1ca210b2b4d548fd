#pragma once

#include <QLayout>
#include <QList>

// Lays items out left to right and wraps them onto new rows, `spacing` apart both ways. Rows
// start at the left, or end at the right with Qt::AlignRight (button rows). An item wider than a
// row is narrowed to it, so a wrapping label wraps and a choice box shortens its text rather than
// pushing past the row's end; items of different heights are centred on their row.
class FlowLayout final : public QLayout {
public:
    explicit FlowLayout(QWidget* parent, int spacing, Qt::Alignment rowAlignment = Qt::AlignLeft);
    ~FlowLayout() override;
    FlowLayout(const FlowLayout&) = delete;
    FlowLayout& operator=(const FlowLayout&) = delete;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override;
    // The width that lays every shown item on one row.
    int rowWidth() const;

private:
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_gap;
    bool m_alignRight;
};
