/*
 * Draws the entries of a sidebar and the column that holds them. forAccent() works out one colour
 * set from the current theme and an accent, and both the buttons and the frame keep a copy. The
 * button's setters store a change and ask for a repaint, and paintEvent() then derives the whole
 * look from the stored state. The frame animates its own width through the frameWidth property, so
 * each step of the animation also lays the content out again.
 */
#include "app/widgets/shell/SidebarWidgets.h"

#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ReadableInk.h"

#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

namespace {
// Grey 600 on dark, grey 400 on light, each taken as far as the sidebar's ground needs to read.
const QColor kGrey600 = QColor::fromRgba(0xFF757575);
const QColor kGrey400 = QColor::fromRgba(0xFFBDBDBD);
} // namespace

SidebarColors SidebarColors::forAccent(const QColor& accent) {
    const ThemeColors& theme = AppTheme::current();
    SidebarColors c;
    c.dark = theme.dark;
    c.background = theme.dark ? QColor::fromRgba(0xFF1A1D23) : QColor::fromRgba(0xFFFFFFFF);
    c.border = theme.divider;
    c.text = theme.dark ? QColor::fromRgba(0xFFE2E8F0) : QColor::fromRgba(0xFF334155);
    c.panel = theme.dark ? QColor(255, 255, 255, 10) : QColor::fromRgba(0xFFF5F7FB);
    // Texts stand on the column and on its tinted panels; each is taken as far as the panel needs.
    const QColor panelGround = readableink::over(c.panel, c.background);
    c.muted = readableink::on(theme.dark ? QColor::fromRgba(0xFF94A3B8) : QColor::fromRgba(0xFF64748B),
                              panelGround);
    c.accent = accent;
    c.activeTint = AppTheme::withAlpha(accent, theme.dark ? 46 : 22);
    c.activeBorder = AppTheme::withAlpha(accent, theme.dark ? 110 : 70);
    // The accent serves as text on two grounds, so it is adjusted twice: first against the active
    // tint, then against the panel. The tint is translucent and has to be mixed with the
    // background before a colour can be measured against it.
    c.accentInk =
        readableink::on(readableink::on(accent, readableink::over(c.activeTint, c.background)), panelGround);
    c.hover = theme.dark ? QColor(255, 255, 255, 14) : QColor(15, 23, 42, 10);
    c.locked = readableink::on(theme.dark ? kGrey600 : kGrey400, c.background);
    return c;
}

// ---- SidebarEntryButton

SidebarEntryButton::SidebarEntryButton(const SidebarEntry& entry, const SidebarColors& colors,
                                       QWidget* parent)
    : QAbstractButton(parent)
    , m_key(entry.key)
    , m_label(entry.label)
    , m_glyph(entry.glyph)
    , m_colors(colors) {
    setCursor(Qt::PointingHandCursor);
    // Focus comes by Tab, not by click: paintEvent() gives a focused entry the hover fill, which
    // would otherwise stay on after a tap.
    setFocusPolicy(Qt::TabFocus);
    setObjectName(QStringLiteral("entry_") + entry.key);
    setText(displayLabel());
    setAccessibleName(displayLabel());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_tooltipTimer = new QTimer(this);
    m_tooltipTimer->setSingleShot(true);
    m_tooltipTimer->setInterval(kLabelTipDelayMs);
    connect(m_tooltipTimer, &QTimer::timeout, this, &SidebarEntryButton::showLabelTip);
}

QString SidebarEntryButton::displayLabel() const {
    return m_locked ? m_label + QStringLiteral(" (Locked)") : m_label;
}

void SidebarEntryButton::setActive(bool active) {
    if (m_active == active)
        return;
    m_active = active;
    update();
}

// The size hint differs between the two forms, so the layout has to be told through
// updateGeometry(). The tooltip holds the label only while collapsed, as the expanded entry
// already shows it.
void SidebarEntryButton::setCollapsed(bool collapsed) {
    m_collapsed = collapsed;
    setToolTip(collapsed ? displayLabel() : QString());
    updateGeometry();
    update();
}

void SidebarEntryButton::setLocked(bool locked) {
    m_locked = locked;
    setText(displayLabel());
    setAccessibleName(displayLabel());
    if (m_collapsed)
        setToolTip(displayLabel());
    update();
}

// An unknown count is stored as 0 plus a flag. Expanded, badgeText() then gives a dash; collapsed,
// showsBadgeDot() needs a count above 0, so no dot appears.
void SidebarEntryButton::setBadge(std::optional<qint64> count, const QColor& color) {
    m_badgeCount = count.value_or(0);
    m_badgeUnknown = !count;
    m_badgeColor = color;
    // A count not known is told in grey: the entry's colour would say something waits there.
    m_badgeGround = readableink::groundUnderWhite(m_badgeUnknown ? QColor(0x75, 0x75, 0x75) : color);
    update();
}

// The vertical policy is Fixed, so these heights are final: 44 less 2 px at top and bottom leaves
// a 40 px box, 39 less 1.5 px at each leaves 36. The width is only a wish, since the entry
// expands.
QSize SidebarEntryButton::sizeHint() const {
    return m_collapsed ? QSize(44, 44) : QSize(200, 39);
}

void SidebarEntryButton::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    if (m_collapsed)
        m_tooltipTimer->start();
    QAbstractButton::enterEvent(event);
}

void SidebarEntryButton::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    // Stopping the timer keeps a label from popping up after the pointer has gone; one already on
    // show is taken down at once.
    m_tooltipTimer->stop();
    QToolTip::hideText();
    QAbstractButton::leaveEvent(event);
}

bool SidebarEntryButton::event(QEvent* event) {
    // The collapsed label shows after its own short rest, not after the platform's tooltip delay.
    if (event->type() == QEvent::ToolTip && m_collapsed)
        return true;
    return QAbstractButton::event(event);
}

// The entry may have been expanded, or the pointer may have left, within the delay, so both are
// asked again. The label opens at the right edge, half way down.
void SidebarEntryButton::showLabelTip() {
    if (m_collapsed && underMouse())
        QToolTip::showText(mapToGlobal(QPoint(width(), height() / 2)), displayLabel(), this);
}

void SidebarEntryButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Vertical margins: 1.5 px expanded, 2 px collapsed.
    const QRectF box = QRectF(rect()).adjusted(0, m_collapsed ? 2 : 1.5, 0, m_collapsed ? -2 : -1.5);
    if (m_active) {
        p.setPen(m_collapsed ? Qt::NoPen : QPen(m_colors.activeBorder, 1));
        p.setBrush(m_colors.activeTint);
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    } else if (m_hovered || hasFocus()) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_colors.hover);
        p.drawRoundedRect(box, 8, 8);
    }

    // Locked wins over active for the colour and the glyph, yet an active locked entry still gets
    // the tint above and the filled style.
    const QColor ink = m_locked ? m_colors.locked : (m_active ? m_colors.accentInk : m_colors.text);
    const QString glyphName = m_locked ? QStringLiteral("lock") : m_glyph;
    const AppIcons::Style style = m_active ? AppIcons::Style::Filled : AppIcons::Style::Outlined;
    const int glyphSize = m_collapsed ? 19 : 17;
    p.setPen(ink);
    QRectF glyphBox;
    if (m_collapsed)
        glyphBox = QRectF(box.center().x() - glyphSize / 2.0, box.center().y() - glyphSize / 2.0, glyphSize,
                          glyphSize);
    else
        glyphBox = QRectF(box.left() + 10, box.center().y() - glyphSize / 2.0, glyphSize, glyphSize);
    AppIcons::drawGlyph(p, glyphBox, glyphName, glyphSize, style);

    if (m_collapsed) {
        if (showsBadgeDot()) {
            p.setPen(QPen(m_colors.background, 1.5));
            p.setBrush(m_badgeColor);
            p.drawEllipse(QPointF(glyphBox.right() + 1, glyphBox.top() + 1), 3.5, 3.5);
        }
        return;
    }

    // `right` is the edge where the label must end. In a 200 px entry without a badge the label
    // runs from 36 (10 + 17 + 9) to 190, so 154 px; an 18 px pill starts at 172 and moves the end
    // to 166, leaving 130 px.
    qreal right = box.right() - 10;
    const QString badge = badgeText();
    if (!badge.isEmpty()) {
        const QFont badgeFont = SidebarParts::uiFont(9.5, QFont::Bold);
        const qreal width = qMax<qreal>(18, QFontMetricsF(badgeFont).horizontalAdvance(badge) + 12);
        const QRectF pill(right - width, box.center().y() - 8, width, 16);
        p.setPen(Qt::NoPen);
        p.setBrush(m_badgeGround);
        p.drawRoundedRect(pill, 8, 8);
        p.setPen(Qt::white);
        p.setFont(badgeFont);
        p.drawText(pill, Qt::AlignCenter, badge);
        right = pill.left() - 6;
    }
    const QFont labelFont = SidebarParts::uiFont(12.5, m_active ? QFont::Bold : QFont::Medium);
    p.setFont(labelFont);
    p.setPen(ink);
    const QRectF labelBox(glyphBox.right() + 9, box.top(), right - glyphBox.right() - 9, box.height());
    p.drawText(labelBox, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(labelFont).elidedText(displayLabel(), Qt::ElideRight, labelBox.width()));
}

// ---- AnimatedSidebarFrame

AnimatedSidebarFrame::AnimatedSidebarFrame(bool clipContent, QWidget* parent)
    : QWidget(parent)
    , m_clip(clipContent)
    , m_animation(new QPropertyAnimation(this, "frameWidth", this)) {
    m_animation->setDuration(kAnimationMs);
    m_animation->setEasingCurve(QEasingCurve::Linear);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void AnimatedSidebarFrame::setFrameWidth(int width) {
    m_frameWidth = width;
    setFixedWidth(width);
    placeContent();
}

// A target of -1 means none was set yet, so the first width is taken without animation, as is a
// change while hidden. An animation starts from the width reached so far, so turning back half way
// does not jump.
void AnimatedSidebarFrame::setTargetWidth(int width) {
    if (width == m_targetWidth)
        return;
    const bool first = m_targetWidth < 0;
    m_targetWidth = width;
    m_animation->stop();
    if (first || !isVisible()) {
        setFrameWidth(width);
        return;
    }
    m_animation->setStartValue(m_frameWidth);
    m_animation->setEndValue(width);
    m_animation->start();
    // In clip mode the content depends on the new target, not on the moving width, so it is laid
    // out here at once: going from 68 to 252 it gets 251 px while the frame is still narrow.
    placeContent();
}

// The old content is deleted later, not here, because a rebuild may have been set off by a click
// inside it. setParent() hides a widget, hence the show() at the end.
void AnimatedSidebarFrame::setContent(QWidget* content) {
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    content->setParent(this);
    placeContent();
    content->show();
}

void AnimatedSidebarFrame::setColors(const SidebarColors& colors) {
    m_colors = colors;
    update();
}

void AnimatedSidebarFrame::placeContent() {
    if (!m_content)
        return;
    // The border line stays visible at the right edge.
    const int width = (m_clip ? qMax(m_targetWidth, 0) : m_frameWidth) - 1;
    m_content->setGeometry(0, 0, qMax(width, 0), height());
}

void AnimatedSidebarFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeContent();
}

void AnimatedSidebarFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), m_colors.background);
    p.fillRect(QRect(width() - 1, 0, 1, height()), m_colors.border);
}
