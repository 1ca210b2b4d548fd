#pragma once

#include "ui/theme/ThemedStyle.h"

#include <QColor>
#include <QWidget>

class QTimer;

// An indeterminate spinning arc, for buttons and rows that are waiting.
class ProgressRing final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProgressRing)

public:
    ProgressRing(int diameter, ThemedColour color, QWidget* parent = nullptr);
    void setColor(const ThemedColour& color);
    // The arc's width; by default a ninth of the diameter, at least 2 px.
    void setStrokeWidth(qreal width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    ThemedColour m_color;
    qreal m_strokeWidth;
    int m_angle = 0;
    QTimer* m_timer = nullptr;
};
