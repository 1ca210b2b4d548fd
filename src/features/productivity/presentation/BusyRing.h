#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// An indeterminate progress ring: a rotating arc, for work whose length is unknown.
class BusyRing final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BusyRing)
public:
    explicit BusyRing(int diameter = 36, qreal strokeWidth = 2, QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_diameter;
    qreal m_strokeWidth;
    QColor m_color;
    int m_angle = 0;
    QTimer m_timer;
};
