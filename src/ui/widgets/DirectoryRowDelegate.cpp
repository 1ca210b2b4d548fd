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
constexpr int kStackGap = 6; // between a name block and the detail block under it
constexpr int kPillPadding = 18;
// Wide enough for any row: a side-by-side need past it is never met.
constexpr int kWidestRow = 1 << 14;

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

DirectoryRowDelegate::Blocks DirectoryRowDelegate::blocks(int rowWidth, const Needs& needs) const {
    Blocks b;
    b.left = kPadding + kAvatar + kBlockGap;
    const int buttonsWidth = static_cast<int>(m_buttons.size()) * kButton;
    int free = std::max(0, rowWidth - 1 - kPadding - buttonsWidth - kBlockGap - b.left);
    const int shares = 3 + (m_hasDetail ? 2 : 0) + (m_hasPill ? 2 : 0);
    // The pill's block is as wide as a long status needs, the same on every row so the columns
    // line up, unless the row's own status is longer still; the texts share the rest.
    const int pillBlock = m_hasPill ? std::max(needs.standardPill, needs.pill) + kBlockGap : 0;
    const int pillWidth = std::min(pillBlock, free * 2 / shares);
    free -= pillWidth;
    const int share = free / (3 + (m_hasDetail ? 2 : 0));
    // The pill is as wide as its own text and ends where the pill block ends, so pills line up on
    // their right edge; the room a short status leaves goes to the detail beside it.
    b.pillShown = needs.pill == 0 ? 0 : std::max(0, std::min(pillWidth - kBlockGap, needs.pill));
    b.pillSpare = std::max(0, pillWidth - kBlockGap - b.pillShown);
    b.nameWidth = share * 3 - kBlockGap;
    b.detailWidth = m_hasDetail ? share * 2 - kBlockGap + b.pillSpare : 0;
    return b;
}

DirectoryRowDelegate::Needs DirectoryRowDelegate::needsOf(const QStyleOptionViewItem& option,
                                                          const QModelIndex& index) const {
    Needs needs;
    if (m_hasPill) {
        const QFontMetrics pillMetrics(scaled(option.font, 0.85, true));
        needs.standardPill = pillMetrics.horizontalAdvance(QStringLiteral("TRANSFERRED")) + kPillPadding;
        const QString pillText = index.data(PillTextRole).toString();
        needs.pill = pillText.isEmpty() ? 0 : pillMetrics.horizontalAdvance(pillText) + kPillPadding;
    }
    if (m_hasDetail) {
        needs.name =
            twoLinesWidth(option, index.data(TitleRole).toString(), index.data(SubtitleRole).toString(),
                          index.data(TitleBadgeRole).toString());
        needs.detail = twoLinesWidth(option, index.data(DetailTitleRole).toString(),
                                     index.data(DetailSubtitleRole).toString(), {});
    }
    return needs;
}

int DirectoryRowDelegate::sideBySideWidth(const Needs& needs) const {
    const auto fits = [&](int rowWidth) {
        const Blocks b = blocks(rowWidth, needs);
        return needs.name + needs.detail <= b.nameWidth + b.detailWidth;
    };
    if (!m_hasDetail || fits(0))
        return 0;
    // The blocks' room only grows with the row's width.
    int narrow = 0;
    int wide = kWidestRow;
    while (wide - narrow > 1) {
        const int middle = (narrow + wide) / 2;
        (fits(middle) ? wide : narrow) = middle;
    }
    return wide;
}

int DirectoryRowDelegate::rowHeight(const QStyleOptionViewItem& option, bool stacked) const {
    const int block = QFontMetrics(scaled(option.font, 1.0, true)).height() + 2 +
                      QFontMetrics(scaled(option.font, 0.88)).height();
    const int text = stacked ? 2 * block + kStackGap : block;
    return std::max({text, kAvatar, kButton}) + 2 * kPadding;
}

QSize DirectoryRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    bool stacked = false;
    if (m_hasDetail && index.isValid()) {
        // The view asks once for all its rows; they are as wide as its viewport.
        const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
        const int width = view ? view->viewport()->width() : option.rect.width();
        m_sideBySideFrom = std::max(m_sideBySideFrom, sideBySideWidth(needsOf(option, index)));
        stacked = width < m_sideBySideFrom;
    }
    return {option.rect.width(), rowHeight(option, stacked)};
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

    const Needs needs = needsOf(option, index);
    const Blocks b = blocks(option.rect.width(), needs);
    const int left = option.rect.left() + b.left;
    int nameWidth = b.nameWidth;
    int detailWidth = b.detailWidth;
    bool stacked = false;
    if (m_hasDetail) {
        const int sideBySide = sideBySideWidth(needs);
        const bool tall = option.rect.height() >= rowHeight(option, true);
        if (sideBySide > m_sideBySideFrom) {
            m_sideBySideFrom = sideBySide;
            // The rows were laid out before this one was seen: have the view lay them out again.
            if (option.rect.width() < sideBySide && !tall)
                QMetaObject::invokeMethod(
                    const_cast<DirectoryRowDelegate*>(this),
                    [self = const_cast<DirectoryRowDelegate*>(this), row = QPersistentModelIndex(index)] {
                        emit self->sizeHintChanged(row);
                    },
                    Qt::QueuedConnection);
        }
        stacked = option.rect.width() < m_sideBySideFrom && tall;
        if (stacked) {
            // Both blocks take the room of both columns, the detail under the name.
            nameWidth = detailWidth = b.nameWidth + kBlockGap + b.detailWidth;
        } else {
            // The blocks keep their shares, so rows line up, unless one would cut its text while
            // the other has room to spare: then the border moves just as far as the spare room
            // allows.
            int shift = 0;
            if (needs.name > nameWidth && needs.detail < detailWidth)
                shift = std::min(needs.name - nameWidth, detailWidth - needs.detail);
            else if (needs.detail > detailWidth && needs.name < nameWidth)
                shift = -std::min(needs.detail - detailWidth, nameWidth - needs.name);
            nameWidth += shift;
            detailWidth -= shift;
        }
    }
    const QString subtitle = index.data(SubtitleRole).toString();
    const QString detailSubtitle = index.data(DetailSubtitleRole).toString();
    QRect nameRect(left, content.top(), nameWidth, content.height());
    QRect detailRect(left + nameWidth + kBlockGap, content.top(), detailWidth, content.height());
    if (stacked) {
        const int titleHeight = QFontMetrics(scaled(option.font, 1.0, true)).height();
        const int smallHeight = QFontMetrics(scaled(option.font, 0.88)).height();
        const int nameHeight = titleHeight + (subtitle.isEmpty() ? 0 : 2 + smallHeight);
        const int detailHeight = titleHeight + (detailSubtitle.isEmpty() ? 0 : 2 + smallHeight);
        const int top = content.top() + (content.height() - nameHeight - kStackGap - detailHeight) / 2;
        nameRect = QRect(left, top, nameWidth, nameHeight);
        detailRect = QRect(left, top + nameHeight + kStackGap, detailWidth, detailHeight);
    }
    drawTwoLines(painter, nameRect, option, index.data(TitleRole).toString(), subtitle,
                 index.data(TitleBadgeRole).toString(), kindOf(index));
    if (m_hasDetail)
        drawTwoLines(painter, detailRect, option, index.data(DetailTitleRole).toString(), detailSubtitle, {},
                     TextKind::Identifying);
    const QString pillText = index.data(PillTextRole).toString();
    if (m_hasPill && !pillText.isEmpty()) {
        const QFont pillFont = scaled(option.font, 0.85, true);
        const QFontMetrics metrics(pillFont);
        // The pill block ends where the detail's share would: a short pill's spare room went to it.
        const int x = left + b.nameWidth + kBlockGap +
                      (m_hasDetail ? b.detailWidth + kBlockGap - b.pillSpare : 0) + b.pillSpare;
        const QRect pill(x, content.top() + (content.height() - metrics.height() - 6) / 2, b.pillShown,
                         metrics.height() + 6);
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
