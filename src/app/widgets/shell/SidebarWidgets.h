#pragma once

#include "app/widgets/shell/SidebarModel.h"
#include "ui/widgets/SidebarParts.h"

#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <QWidget>

class QPropertyAnimation;
class QTimer;

// Colours of a sidebar, taken from the current theme and the sidebar's accent. A sidebar is built again
// at each theme change, so the parts it builds keep these as they are.
struct SidebarColors {
    bool dark = false;
    QColor background;
    QColor border;
    QColor text;
    QColor muted;
    QColor accent;    // fills, borders and tints
    QColor accentInk; // the accent as text: readable on the active entry's tint and on the panels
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
    // 0 hides the badge; no count shows that it is not known.
    void setBadge(std::optional<qint64> count, const QColor& color);
    QString badgeText() const {
        if (m_collapsed)
            return {};
        if (m_badgeUnknown)
            return QStringLiteral("\u2014");
        return m_badgeCount > 0 ? QString::number(m_badgeCount) : QString();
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
    bool m_badgeUnknown = false;
    QColor m_badgeColor;
    QColor m_badgeGround; // the badge's colour where white count text reads on it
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
