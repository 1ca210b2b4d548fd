/*
 * Draws a checkable pill with a label and a count badge, and sizes it to fit both. Clicking and
 * toggling come from QAbstractButton; a new count triggers both a new layout and a repaint. The
 * size is measured in the bold font whatever the state, while painting uses the font of the
 * current state.
 */
#include "features/academics/presentation/classes/ApprovalFilterChip.h"

#include "features/academics/presentation/classes/RowPainting.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ReadableInk.h"
#include "ui/theme/StatusTone.h"
#include "ui/widgets/ListStateView.h"

#include <QPainter>

namespace {
constexpr int kFilterPadding = 12;
constexpr int kFilterGap = 8;
} // namespace

ApprovalFilterChip::ApprovalFilterChip(const QString& label, QString value, const QColor& color,
                                       QWidget* parent)
    : QAbstractButton(parent)
    , m_value(std::move(value))
    , m_color(color) {
    setText(label);
    // Each chip toggles by itself; nothing here unchecks the others.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void ApprovalFilterChip::setCount(std::optional<int> count) {
    // Two unknown counts compare equal, while unknown and 0 differ, so going from unknown to 0
    // does repaint.
    if (count == m_count)
        return;
    m_count = count;
    // The badge's width follows its text, so the layout has to ask for sizeHint again; 9 becoming
    // 10 needs more room.
    updateGeometry();
    update();
}

QString ApprovalFilterChip::countText() const {
    return ListStateView::countText(m_count);
}

QSize ApprovalFilterChip::sizeHint() const {
    // The label is bold only when checked, yet it is measured bold here, so checking a chip
    // neither clips its label nor shifts its neighbours.
    const QFont bold = rowpainting::scaled(font(), 1.0, true);
    const QFont small = rowpainting::scaled(font(), 0.8, true);
    const int width = kFilterPadding + QFontMetrics(bold).horizontalAdvance(text()) + kFilterGap +
                      rowpainting::chipWidth(countText(), small) + kFilterPadding;
    return {width, QFontMetrics(bold).height() + 16};
}

void ApprovalFilterChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    // Half a pixel inwards, the one-pixel outline falls on whole pixels and is not cut off at the
    // widget's edge.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const ThemeColors& theme = AppTheme::current();
    const StatusTone neutral = statusTone(StatusMeaning::Neutral);
    // An alpha of 38 out of 255 is about 15 percent, so the background shows through.
    const QColor tint = AppTheme::withAlpha(m_color, 38);
    painter.setPen(QPen(selected ? m_color : theme.divider, 1));
    painter.setBrush(selected ? tint : QColor(Qt::transparent));
    painter.drawRoundedRect(frame, frame.height() / 2, frame.height() / 2);
    const QFont labelFont = rowpainting::scaled(font(), 1.0, selected);
    painter.setFont(labelFont);
    // The tint lies over the page or a card: the label reads on it over either.
    const QColor selectedInk = readableink::on(readableink::on(m_color, readableink::over(tint, theme.card)),
                                               readableink::over(tint, theme.scaffold));
    painter.setPen(selected ? selectedInk : theme.text);
    // Measured in the font being drawn, so the badge follows the label closely and sits a little
    // further left when unchecked.
    const int labelWidth = QFontMetrics(labelFont).horizontalAdvance(text());
    painter.drawText(QRect(kFilterPadding, 0, labelWidth, height()), Qt::AlignVCenter, text());
    // The chosen filter's count is white on its colour, darkened where white would not read.
    const QColor white(Qt::white);
    rowpainting::chip(&painter, kFilterPadding + labelWidth + kFilterGap, height() / 2, countText(),
                      selected ? white : neutral.ink,
                      selected ? readableink::on(m_color, white) : neutral.ground,
                      rowpainting::scaled(font(), 0.8, true));
    // Drawn last so that the focus ring covers the outline, whether the chip is checked or not.
    if (hasFocus()) {
        painter.setPen(QPen(AppTheme::current().inputFocus, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame, frame.height() / 2, frame.height() / 2);
    }
}
