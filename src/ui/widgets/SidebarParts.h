#pragma once

#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/ElidingLabel.h"

#include <QColor>
#include <QFont>
#include <QWidget>

class QLabel;
class QToolButton;

// Small painted parts shared by the sidebars and the dialogs that look like them.

// A round or rounded-square tile with one or two letters.
class InitialsTile final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InitialsTile)

public:
    InitialsTile(const QString& text, int size, int pixelSize, bool round, ThemedColour fill,
                 ThemedColour ink, QWidget* parent = nullptr);
    QString text() const { return m_text; }
    // A small chevron disc at the lower right corner (the collapsed header's expand hint).
    void setMarker(bool marker) { m_marker = marker; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    int m_pixelSize;
    bool m_round;
    bool m_marker = false;
    ThemedColour m_fill;
    ThemedColour m_ink;
};

// A whole-area clickable container for composite rows (header block, campus line, quick find).
class ClickableFrame final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClickableFrame)

public:
    explicit ClickableFrame(QWidget* parent = nullptr);
    void setFill(const ThemedColour& fill, const ThemedColour& border, int radius);
    void click() { emit clicked(); }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    ThemedColour m_fill;
    ThemedColour m_border;
    int m_radius = 0;
    bool m_hovered = false;
};

namespace SidebarParts {
// The interface font at a pixel size and weight.
QFont uiFont(qreal pixelSize, int weight);
QLabel* glyphLabel(const QString& glyph, int size, const ThemedColour& color, QWidget* parent,
                   bool outlined = false);
QToolButton* iconButton(const QString& glyph, int size, const ThemedColour& color, const QString& tooltip,
                        QWidget* parent);
QLabel* textLabel(const QString& text, int pixelSize, int weight, const ThemedColour& color, QWidget* parent);
// A text label that a tight row may shorten with "…"; its tooltip carries the whole text.
ElidingLabel* elidedLabel(const QString& text, qreal pixelSize, int weight, const ThemedColour& color,
                          QWidget* parent);
// A small boxed key name such as "Ctrl+K".
QLabel* keyCap(const QString& text, const ThemedColour& ink, const ThemedColour& border, QWidget* parent);
// Small spaced capitals for section titles.
QLabel* sectionLabel(const QString& text, qreal pixelSize, const ThemedColour& color, QWidget* parent);
QWidget* horizontalRule(const ThemedColour& color, QWidget* parent);
} // namespace SidebarParts
