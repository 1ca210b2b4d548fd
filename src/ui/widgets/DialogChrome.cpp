/*
 * Builds the shared pieces of dialogs: small factories for labels, rules and buttons, a header
 * row, a loading page, and a delegate that draws cell text as a chip. The header is assembled from
 * the same factories and, once a refresh button has been added, swaps it for a ring of equal size
 * while busy. The chip delegate uses one font and one set of paddings in both paint and sizeHint,
 * so a column sized to its hints shows its chips whole.
 */
#include "ui/widgets/DialogChrome.h"

#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ReadableInk.h"
#include "ui/theme/StatusTone.h"
#include "ui/widgets/ProgressRing.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcPlatformDialogs, "app.platform.dialogs")

namespace dialogchrome {

// Without a widget the application's default palette decides. Lightness runs from 0 to 255, so a
// window colour of 127 counts as dark and 128 as light.
bool isDark(const QWidget* widget) {
    const QPalette palette = widget ? widget->palette() : QPalette();
    return palette.color(QPalette::Window).lightness() < 128;
}

// Climbs one window per turn: a dialog opened from a dialog over the main window takes two turns.
// A dialog without a parent ends the climb and is returned itself, and a null context gives null,
// so callers must expect both.
QWidget* feedbackHost(QWidget* context) {
    QWidget* window = context ? context->window() : nullptr;
    while (window && qobject_cast<QDialog*>(window) && window->parentWidget())
        window = window->parentWidget()->window();
    return window;
}

QLabel* iconLabel(const QString& name, const ThemedColour& color, int size, QWidget* parent) {
    auto* label = new QLabel(parent);
    AppIcons::show(label, name, color, size);
    label->setFixedSize(size, size);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::NoFrame);
    line->setFixedHeight(1);
    // Drawn by the application's sheet, so the rule is always the current theme's.
    line->setProperty("role", "divider");
    return line;
}

QLabel* textLabel(const QString& text, QWidget* parent, int pointSizeDelta, int weight, bool muted) {
    auto* label = new QLabel(text, parent);
    // A text that holds tags is shown literally instead of being read as markup.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    // A zero delta keeps the inherited size untouched; otherwise 6 points is the floor, so 9 with
    // -1 gives 8 but 6.5 with -1 gives 6.
    if (pointSizeDelta != 0)
        font.setPointSizeF(qMax(6.0, font.pointSizeF() + pointSizeDelta));
    font.setWeight(static_cast<QFont::Weight>(weight));
    label->setFont(font);
    if (muted)
        label->setProperty("role", "muted");
    return label;
}

QToolButton* iconButton(const QString& glyph, const QString& toolTip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setToolTip(toolTip);
    button->setIcon(AppIcons::icon(glyph, &ThemeColors::text));
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(32, 32);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

DialogHeader::DialogHeader(const QString& glyph, const ThemedColour& glyphColor, const QString& title,
                           const QString& subtitle, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kMargin, 16, 12, 16);
    row->setSpacing(kGap);
    row->addWidget(iconLabel(glyph, glyphColor, 28, this), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = textLabel(title, this, 3, 700);
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    texts->addWidget(m_title);
    m_subtitle = textLabel(subtitle, this, -1, 400, true);
    m_subtitle->setObjectName(QStringLiteral("dialogSubtitle"));
    m_subtitle->setWordWrap(true);
    // The label exists even without a subtitle; a text set later through subtitleLabel() also
    // needs the label made visible.
    m_subtitle->setVisible(!subtitle.isEmpty());
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    m_close = iconButton(QStringLiteral("close"), QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("closeButton"));
    row->addWidget(m_close, 0, Qt::AlignVCenter);
}

// The cast relies on the constructor having installed a QHBoxLayout. Both widgets go in at the
// close button's old index, the ring first, so the refresh button pushes it right: icon 0, texts
// 1, refresh 2, ring 3, close 4. A second call would add another pair while setBusy drives only
// the newest.
QToolButton* DialogHeader::addRefreshButton(const QString& toolTip) {
    auto* row = static_cast<QHBoxLayout*>(layout());
    const int at = row->indexOf(m_close);
    m_refresh = iconButton(QStringLiteral("refresh"), toolTip, this);
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    m_ring = new ProgressRing(18, &ThemeColors::primary, this);
    // Same size as the button, so the title's width does not jump when setBusy swaps them.
    m_ring->setFixedSize(32, 32);
    m_ring->hide();
    row->insertWidget(at, m_ring, 0, Qt::AlignVCenter);
    row->insertWidget(at, m_refresh, 0, Qt::AlignVCenter);
    return m_refresh;
}

void DialogHeader::setBusy(bool busy) {
    // The ring is made together with the button, so this one check covers both pointers.
    if (!m_refresh)
        return;
    m_refresh->setEnabled(!busy);
    m_refresh->setVisible(!busy);
    m_ring->setVisible(busy);
}

QWidget* loadingState(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    column->addWidget(new ProgressRing(36, &ThemeColors::primary, page), 0, Qt::AlignCenter);
    column->addStretch(1);
    return page;
}

namespace {
// The chip's own font: the cell's font, bold and a little smaller.
QFont chipFont(const QFont& cellFont) {
    QFont font = cellFont;
    font.setBold(true);
    font.setPointSizeF(qMax(6.0, font.pointSizeF() - 1));
    return font;
}
constexpr int kChipPadding = 9; // inside the chip, each side
constexpr int kChipMargin = 6;  // between the cell's edge and the chip

// The chip's colours: its status meaning's tone; a colour pair the model gives keeps its hue with
// its ink made readable on the chip as it shows on the card; without either, the tone of the word.
StatusTone chipTone(const QModelIndex& index, const QString& text) {
    const QVariant meaning = index.data(ChipMeaningRole);
    if (meaning.isValid())
        return statusTone(static_cast<StatusMeaning>(meaning.toInt()));
    const QColor ink = index.data(ChipForegroundRole).value<QColor>();
    if (!ink.isValid())
        return statusTone(text);
    const QColor ground =
        readableink::over(index.data(ChipBackgroundRole).value<QColor>(), AppTheme::current().card);
    return {readableink::on(ink, ground), ground};
}
} // namespace

void ChipDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    // Background, selection and focus as the view draws them, without the text.
    opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    const QFont font = chipFont(opt.font);
    const QFontMetrics metrics(font);
    // With a cell 100 wide the room is 88: a text of 60 makes a chip of 78, while a text of 90
    // would need 108, is capped at 88 and is elided within the 70 left between the paddings.
    const int room = opt.rect.width() - 2 * kChipMargin;
    const int natural = wholeWidth(font, text) + 2 * kChipPadding;
    const int width = qMin(natural, room);
    const int height = metrics.height() + 6;
    const QRect chip(opt.rect.left() + kChipMargin, opt.rect.center().y() - height / 2, width, height);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(chip, 6, 6);
    const StatusTone tone = chipTone(index, text);
    painter->fillPath(path, tone.ground);
    painter->setPen(tone.ink);
    painter->setFont(font);
    drawFitted(painter, chip.adjusted(kChipPadding, 0, -kChipPadding, 0), Qt::AlignCenter, text,
               Qt::ElideRight, kindOf(index));
    painter->restore();
}

QSize ChipDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QFont font = chipFont(opt.font);
    // Paddings, margins and 2 spare pixels: a text of 60 asks for 92, whose room of 80 holds the
    // chip of 78. The height leaves 4 pixels above and below the chip.
    return {wholeWidth(font, opt.text) + 2 * kChipPadding + 2 * kChipMargin + 2,
            QFontMetrics(font).height() + 14};
}

} // namespace dialogchrome
