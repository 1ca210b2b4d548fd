#include "ui/widgets/DirectoryRowDelegate.h"

#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ReadableInk.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>

using namespace directoryrow;

namespace {
constexpr int kPadding = 12;
constexpr int kAvatar = 36;
constexpr int kButton = 32;
constexpr int kBlockGap = 12;

QFont scaled(QFont font, qreal factor, bool bold = false) {
    font.setPointSizeF(font.pointSizeF() * factor);
    font.setBold(bold);
    return font;
}

QColor muted(const QPalette& palette) {
    return palette.color(QPalette::PlaceholderText);
}

} // namespace

void DirectoryRowDelegate::drawTwoLines(QPainter* painter, const QRect& rect,
                                        const QStyleOptionViewItem& option, const QString& title,
                                        const QString& subtitle, const QString& badge,
                                        TextKind titleKind) const {
    const QFont titleFont = scaled(option.font, 1.0, true);
    const QFont smallFont = scaled(option.font, 0.88);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics smallMetrics(smallFont);
    const int height = titleMetrics.height() + (subtitle.isEmpty() ? 0 : 2 + smallMetrics.height());
    int top = rect.top() + (rect.height() - height) / 2;
    painter->setFont(titleFont);
    painter->setPen(option.palette.color(QPalette::Text));
    const QString elided = drawFitted(painter, QRect(rect.left(), top, rect.width(), titleMetrics.height()),
                                      Qt::AlignVCenter, title, Qt::ElideRight, titleKind);
    if (!badge.isEmpty()) {
        const int x = rect.left() + titleMetrics.horizontalAdvance(elided) + 8;
        const QRect pill(x, top + 1, smallMetrics.horizontalAdvance(badge) + 12, titleMetrics.height() - 2);
        if (pill.right() < rect.right()) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(option.palette.color(QPalette::AlternateBase));
            painter->drawRoundedRect(pill, 6, 6);
            painter->setFont(smallFont);
            painter->setPen(muted(option.palette));
            painter->drawText(pill, Qt::AlignCenter, badge);
        }
    }
    if (subtitle.isEmpty())
        return;
    top += titleMetrics.height() + 2;
    painter->setFont(smallFont);
    painter->setPen(muted(option.palette));
    drawFitted(painter, QRect(rect.left(), top, rect.width(), smallMetrics.height()), Qt::AlignVCenter,
               subtitle);
}

int DirectoryRowDelegate::twoLinesWidth(const QStyleOptionViewItem& option, const QString& title,
                                        const QString& subtitle, const QString& badge) const {
    // Rounded up: a text is shortened as soon as its fractional width passes its room.
    const QFontMetricsF titleMetrics(scaled(option.font, 1.0, true));
    const QFont smallFont = scaled(option.font, 0.88);
    const QFontMetricsF smallMetrics(smallFont);
    int line = static_cast<int>(std::ceil(titleMetrics.horizontalAdvance(title)));
    if (!badge.isEmpty())
        line += 8 + QFontMetrics(smallFont).horizontalAdvance(badge) + 12 + 1;
    return std::max(line, static_cast<int>(std::ceil(smallMetrics.horizontalAdvance(subtitle))));
}

DirectoryRowDelegate::DirectoryRowDelegate(QList<Button> buttons, bool hasDetail, bool hasPill,
                                           QObject* parent)
    : PaintedRowDelegate(parent)
    , m_buttons(std::move(buttons))
    , m_hasDetail(hasDetail)
    , m_hasPill(hasPill) {}

const DirectoryRowDelegate::Glyph& DirectoryRowDelegate::glyph(const QString& name) const {
    auto it = m_glyphs.find(name);
    if (it == m_glyphs.end())
        it = m_glyphs.insert(name, Glyph{AppIcons::glyph(name), AppIcons::iconFont(name, 20)});
    return *it;
}

QRect DirectoryRowDelegate::buttonRect(const QRect& rowRect, int button) const {
    const int count = static_cast<int>(m_buttons.size());
    const int left = rowRect.right() - kPadding - count * kButton + 1 + button * kButton;
    return {left, rowRect.top() + (rowRect.height() - kButton) / 2, kButton, kButton};
}

int DirectoryRowDelegate::buttonAt(const QRect& rowRect, const QPoint& point) const {
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (buttonRect(rowRect, i).contains(point))
            return i;
    }
    return -1;
}

QSize DirectoryRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int text = QFontMetrics(scaled(option.font, 1.0, true)).height() + 2 +
                     QFontMetrics(scaled(option.font, 0.88)).height();
    return {option.rect.width(), std::max({text, kAvatar, kButton}) + 2 * kPadding};
}

void DirectoryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPalette& palette = option.palette;
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, palette.color(QPalette::AlternateBase));
    const QRect content = option.rect.adjusted(kPadding, 0, -kPadding, 0);

    // The circle: a letter or an icon on the row's colour.
    const QRect avatar(content.left(), content.top() + (content.height() - kAvatar) / 2, kAvatar, kAvatar);
    QColor avatarColor = index.data(AvatarColorRole).value<QColor>();
    // Not the view's highlight: a list's style sheet makes that its pale selection colour, on which
    // the white letter cannot be read.
    if (!avatarColor.isValid())
        avatarColor = AppTheme::current().primary;
    painter->setPen(Qt::NoPen);
    painter->setBrush(avatarColor);
    painter->drawEllipse(avatar);
    const QColor ink = index.data(AvatarInkRole).value<QColor>();
    painter->setPen(ink.isValid() ? ink : QColor(Qt::white));
    const QString avatarGlyph = index.data(AvatarGlyphRole).toString();
    if (!avatarGlyph.isEmpty()) {
        const Glyph& icon = glyph(avatarGlyph);
        painter->setFont(icon.font);
        painter->drawText(avatar, Qt::AlignCenter, icon.text);
    } else {
        painter->setFont(scaled(option.font, 1.05, true));
        painter->drawText(avatar, Qt::AlignCenter, index.data(AvatarTextRole).toString());
    }

    const int buttonsWidth = static_cast<int>(m_buttons.size()) * kButton;
    const int left = avatar.right() + 1 + kBlockGap;
    const QFont pillFont = scaled(option.font, 0.85, true);
    // The pill's block is as wide as a long status needs, the same on every row so the columns
    // line up; the texts share the rest.
    const int pillBlock =
        m_hasPill ? QFontMetrics(pillFont).horizontalAdvance(QStringLiteral("TRANSFERRED")) + 18 + kBlockGap
                  : 0;
    int free = std::max(0, content.right() - buttonsWidth - kBlockGap - left);
    const int shares = 3 + (m_hasDetail ? 2 : 0) + (m_hasPill ? 2 : 0);
    const int pillWidth = std::min(pillBlock, free * 2 / shares);
    free -= pillWidth;
    const int share = free / (3 + (m_hasDetail ? 2 : 0));
    const QString pillText = index.data(PillTextRole).toString();
    const QFontMetrics pillMetrics(pillFont);
    // The pill is as wide as its own text and ends where the pill block ends, so pills line up on
    // their right edge; the room a short status leaves goes to the detail beside it.
    const int pillShown = pillText.isEmpty()
                              ? 0
                              : std::min(pillWidth - kBlockGap, pillMetrics.horizontalAdvance(pillText) + 18);
    const int pillSpare = std::max(0, pillWidth - kBlockGap - pillShown);
    int nameWidth = share * 3 - kBlockGap;
    int detailWidth = m_hasDetail ? share * 2 - kBlockGap + pillSpare : 0;
    if (m_hasDetail) {
        // The blocks keep their shares, so rows line up, unless one would cut its text while the
        // other has room to spare: then the border moves just as far as the spare room allows.
        const int nameNeed =
            twoLinesWidth(option, index.data(TitleRole).toString(), index.data(SubtitleRole).toString(),
                          index.data(TitleBadgeRole).toString());
        const int detailNeed = twoLinesWidth(option, index.data(DetailTitleRole).toString(),
                                             index.data(DetailSubtitleRole).toString(), {});
        int shift = 0;
        if (nameNeed > nameWidth && detailNeed < detailWidth)
            shift = std::min(nameNeed - nameWidth, detailWidth - detailNeed);
        else if (detailNeed > detailWidth && nameNeed < nameWidth)
            shift = -std::min(detailNeed - detailWidth, nameWidth - nameNeed);
        nameWidth += shift;
        detailWidth -= shift;
    }
    drawTwoLines(painter, QRect(left, content.top(), nameWidth, content.height()), option,
                 index.data(TitleRole).toString(), index.data(SubtitleRole).toString(),
                 index.data(TitleBadgeRole).toString(), kindOf(index));
    int x = left + nameWidth + kBlockGap;
    if (m_hasDetail) {
        drawTwoLines(painter, QRect(x, content.top(), detailWidth, content.height()), option,
                     index.data(DetailTitleRole).toString(), index.data(DetailSubtitleRole).toString(), {},
                     TextKind::Identifying);
        x += detailWidth + kBlockGap - pillSpare;
    }
    if (m_hasPill && !pillText.isEmpty()) {
        const QFontMetrics& metrics = pillMetrics;
        const QRect pill(x + pillSpare, content.top() + (content.height() - metrics.height() - 6) / 2,
                         pillShown, metrics.height() + 6);
        const QColor color = index.data(PillColorRole).value<QColor>();
        QColor tint = color;
        tint.setAlpha(38);
        painter->setPen(Qt::NoPen);
        painter->setBrush(tint);
        painter->drawRoundedRect(pill, pill.height() / 2.0, pill.height() / 2.0);
        painter->setFont(pillFont);
        painter->setPen(readableink::on(color, option.palette.color(QPalette::Base)));
        drawFitted(painter, pill.adjusted(4, 0, -4, 0), Qt::AlignCenter, pillText);
    }

    for (int i = 0; i < m_buttons.size(); ++i) {
        const Button& button = m_buttons.at(i);
        const QColor color = button.color.isValid() ? button.color : palette.color(QPalette::Text);
        const Glyph& icon = glyph(button.glyph);
        painter->setFont(icon.font);
        painter->setPen(color);
        painter->drawText(buttonRect(option.rect, i), Qt::AlignCenter, icon.text);
    }
    painter->restore();
}

bool DirectoryRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                       const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease)
        return PaintedRowDelegate::editorEvent(event, model, option, index);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
        return false;
    const int button = buttonAt(option.rect, mouse->position().toPoint());
    if (button >= 0)
        emit buttonClicked(index.row(), button);
    else
        emit rowClicked(index.row());
    return true;
}

bool DirectoryRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                     const QStyleOptionViewItem& option, const QModelIndex& index) {
    const int button = buttonAt(option.rect, event->pos());
    if (event->type() != QEvent::ToolTip || button < 0)
        return PaintedRowDelegate::helpEvent(event, view, option, index);
    QToolTip::showText(event->globalPos(), m_buttons.at(button).toolTip, view);
    return true;
}
