#pragma once

#include "app/widgets/shell/SidebarModel.h"

#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <QWidget>

class QPropertyAnimation;
class QTimer;
class QLabel;
class QToolButton;

// Colours of a sidebar, taken from the current theme and the sidebar's accent.
struct SidebarColors {
    bool dark = false;
    QColor background;
    QColor border;
    QColor text;
    QColor muted;
    QColor accent;
    QColor activeTint;
    QColor activeBorder;
    QColor hover;
    QColor locked;
    QColor panel; // tinted boxes: tenant context, quick find

    static SidebarColors forAccent(const QColor& accent);
};

// One navigation entry: glyph, label and badge when expanded; the glyph alone (and a badge dot)
// when collapsed, with the label as tooltip.
class SidebarEntryButton final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SidebarEntryButton)

public:
    // How long the pointer rests on a collapsed entry before its label shows.
    static constexpr int kLabelTipDelayMs = 300;

    SidebarEntryButton(const SidebarEntry& entry, const SidebarColors& colors, QWidget* parent = nullptr);

    const QString& key() const { return m_key; }
    void setActive(bool active);
    bool isActive() const { return m_active; }
    void setCollapsed(bool collapsed);
    void setLocked(bool locked);
    bool isLocked() const { return m_locked; }
    // 0 hides the badge.
    void setBadge(qint64 count, const QColor& color);
    QString badgeText() const {
        return m_badgeCount > 0 && !m_collapsed ? QString::number(m_badgeCount) : QString();
    }
    bool showsBadgeDot() const { return m_badgeCount > 0 && m_collapsed; }
    // The label as shown: the entry's label, with " (Locked)" when locked.
    QString displayLabel() const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void showLabelTip();

    QTimer* m_tooltipTimer = nullptr;
    QString m_key;
    QString m_label;
    QString m_glyph;
    SidebarColors m_colors;
    bool m_active = false;
    bool m_collapsed = false;
    bool m_locked = false;
    bool m_hovered = false;
    qint64 m_badgeCount = 0;
    QColor m_badgeColor;
};

// A round or rounded-square tile with one or two letters.
class InitialsTile final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InitialsTile)

public:
    InitialsTile(const QString& text, int size, int pixelSize, bool round, const QColor& fill,
                 const QColor& ink, QWidget* parent = nullptr);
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
    QColor m_fill;
    QColor m_ink;
};

// A whole-area clickable container for composite rows (header block, campus line, quick find).
class ClickableFrame final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClickableFrame)

public:
    explicit ClickableFrame(QWidget* parent = nullptr);
    void setFill(const QColor& fill, const QColor& border, int radius);
    void click() { emit clicked(); }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QColor m_fill;
    QColor m_border;
    int m_radius = 0;
    bool m_hovered = false;
};

// The column that holds a sidebar: background, right border and a width that animates linearly
// over 200 ms between its collapsed and expanded values. In clip mode the content is laid out at
// the target width at once and the frame cuts it while animating; otherwise it follows the width.
class AnimatedSidebarFrame : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int frameWidth READ frameWidth WRITE setFrameWidth)
    Q_DISABLE_COPY_MOVE(AnimatedSidebarFrame)

public:
    static constexpr int kAnimationMs = 200;

    AnimatedSidebarFrame(bool clipContent, QWidget* parent = nullptr);

    int frameWidth() const { return m_frameWidth; }
    void setFrameWidth(int width);
    int targetWidth() const { return m_targetWidth; }

protected:
    // Moves toward `width`; the first call jumps there.
    void setTargetWidth(int width);
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    void setColors(const SidebarColors& colors);
    const SidebarColors& colors() const { return m_colors; }

    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void placeContent();

    bool m_clip;
    int m_frameWidth = 0;
    int m_targetWidth = -1;
    QPointer<QWidget> m_content;
    QPropertyAnimation* m_animation;
    SidebarColors m_colors;
};

// A one-line label that cuts its text with an ellipsis instead of clipping it.
class ElidedLabel final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ElidedLabel)

public:
    ElidedLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);
    QString text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color;
};

namespace SidebarParts {
QLabel* glyphLabel(const QString& glyph, int size, const QColor& color, QWidget* parent,
                   bool outlined = false);
QToolButton* iconButton(const QString& glyph, int size, const QColor& color, const QString& tooltip,
                        QWidget* parent);
QLabel* textLabel(const QString& text, int pixelSize, int weight, const QColor& color, QWidget* parent);
ElidedLabel* elidedLabel(const QString& text, qreal pixelSize, int weight, const QColor& color,
                         QWidget* parent);
// A small boxed key name such as "Ctrl+K".
QLabel* keyCap(const QString& text, const QColor& ink, const QColor& border, QWidget* parent);
// Small spaced capitals for section titles.
QLabel* sectionLabel(const QString& text, qreal pixelSize, const QColor& color, QWidget* parent);
QWidget* horizontalRule(const QColor& color, QWidget* parent);
} // namespace SidebarParts
