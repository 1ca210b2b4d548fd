#include "features/academics/presentation/classes/ClassTileDelegate.h"

#include "features/academics/presentation/classes/ClassListModel.h"
#include "features/academics/presentation/classes/RowPainting.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kTilePadding = 12;
constexpr int kTileBadge = 34;
// One button gets room for "Request Changes"; two share the 300-pixel card.
constexpr int kSingleActionWidth = 160;
constexpr int kPairedActionWidth = 112;
constexpr int kActionHeight = 28;
constexpr int kClassHeight = 58;
constexpr int kSectionHeight = 46;
constexpr int kActionsHeight = 44;

using TileKind = ClassListModel::Kind;
using Approval = ClassListModel::Approval;

// Light background and dark text of an approval badge.
std::pair<QColor, QColor> approvalColors(Approval approval) {
    switch (approval) {
    case Approval::Pending:
        return {QColor::fromRgb(0xFFF3CD), QColor::fromRgb(0x8A5A00)};
    case Approval::Rejected:
        return {QColor::fromRgb(0xFDE2E1), QColor::fromRgb(0xB3261E)};
    case Approval::Approved:
        break;
    }
    return {QColor::fromRgb(0xDFF5E3), QColor::fromRgb(0x1B5E20)};
}

// A small rounded badge with centred text starting at `left`; answers its width.
int drawPill(QPainter* painter, int left, int centreY, const QString& text, const QFont& font,
             const QColor& background, const QColor& ink) {
    const QFontMetrics metrics(font);
    const QRect pill(left, centreY - metrics.height() / 2 - 2, metrics.horizontalAdvance(text) + 14,
                     metrics.height() + 4);
    painter->setPen(Qt::NoPen);
    painter->setBrush(background);
    painter->drawRoundedRect(pill, pill.height() / 2.0, pill.height() / 2.0);
    painter->setFont(font);
    painter->setPen(ink);
    painter->drawText(pill, Qt::AlignCenter, text);
    return pill.width();
}

void drawGlyph(QPainter* painter, const QRect& rect, const QString& name, const QColor& color) {
    painter->setFont(AppIcons::iconFont(name, rect.height()));
    painter->setPen(color);
    painter->drawText(rect, Qt::AlignCenter, AppIcons::glyph(name));
}

QString actionText(int action) {
    switch (static_cast<ClassListModel::Action>(action)) {
    case ClassListModel::Action::Approve:
        return QStringLiteral("Approve");
    case ClassListModel::Action::Reject:
        return QStringLiteral("Reject");
    case ClassListModel::Action::RequestChanges:
        break;
    }
    return QStringLiteral("Request Changes");
}
} // namespace

ClassTileDelegate::ClassTileDelegate(QObject* parent)
    : PaintedRowDelegate(parent) {}

QRect ClassTileDelegate::actionRect(const QRect& rowRect, int count, int button) {
    const int width = count > 1 ? kPairedActionWidth : kSingleActionWidth;
    const int left = rowRect.right() - kTilePadding - 4 + 1 - (count - button) * (width + 8) + 8;
    return {left, rowRect.top() + (rowRect.height() - kActionHeight) / 2, width, kActionHeight};
}

QSize ClassTileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    switch (static_cast<TileKind>(index.data(ClassListModel::KindRole).toInt())) {
    case TileKind::Class:
        return {option.rect.width(), kClassHeight};
    case TileKind::Section:
        return {option.rect.width(), kSectionHeight};
    case TileKind::Actions:
        break;
    }
    return {option.rect.width(), kActionsHeight};
}

void ClassTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    switch (static_cast<TileKind>(index.data(ClassListModel::KindRole).toInt())) {
    case TileKind::Class:
        paintClass(painter, option, index);
        break;
    case TileKind::Section:
        paintSection(painter, option, index);
        break;
    case TileKind::Actions:
        paintActions(painter, option, index);
        break;
    }
    painter->restore();
}

void ClassTileDelegate::paintClass(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const ThemeColors& theme = AppTheme::current();
    const QRect rect = option.rect;
    const bool selected = index.data(ClassListModel::SelectedRole).toBool();
    // The divider between tiles.
    painter->setPen(theme.divider);
    painter->drawLine(rect.left(), rect.top(), rect.right(), rect.top());

    const QRect badge(rect.left() + kTilePadding, rect.top() + (rect.height() - kTileBadge) / 2, kTileBadge,
                      kTileBadge);
    painter->setPen(Qt::NoPen);
    painter->setBrush(selected ? theme.primary : theme.divider);
    painter->drawEllipse(badge);
    painter->setFont(rowpainting::scaled(option.font, 0.85, true));
    painter->setPen(selected ? QColor(Qt::white) : theme.text);
    // A long code is shortened in the round badge; the hover shows it whole.
    drawFitted(painter, badge, Qt::AlignCenter, index.data(ClassListModel::BadgeRole).toString());

    const QRect arrow(rect.right() - kTilePadding - 20, rect.top() + (rect.height() - 20) / 2, 20, 20);
    drawGlyph(painter, arrow,
              index.data(ClassListModel::ExpandedRole).toBool() ? QStringLiteral("expand_less")
                                                                : QStringLiteral("expand_more"),
              theme.textMuted);

    const int textLeft = badge.right() + 12;
    const int textWidth = arrow.left() - 8 - textLeft;
    const QString subtitle = index.data(ClassListModel::SubtitleRole).toString();
    const QFont titleFont = rowpainting::scaled(option.font, 1.0, selected);
    const QFont smallFont = rowpainting::scaled(option.font, 0.85);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics smallMetrics(smallFont);
    const int blockHeight = titleMetrics.height() + (subtitle.isEmpty() ? 0 : 2 + smallMetrics.height());
    const int top = rect.top() + (rect.height() - blockHeight) / 2;

    const auto approval = static_cast<Approval>(index.data(ClassListModel::ApprovalRole).toInt());
    const QString status = ClassListModel::approvalText(approval);
    const int statusWidth = smallMetrics.horizontalAdvance(status) + 22;
    painter->setFont(titleFont);
    painter->setPen(theme.text);
    const QString name =
        drawFitted(painter, QRect(textLeft, top, std::max(0, textWidth - statusWidth), titleMetrics.height()),
                   Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
    const auto [background, ink] = approvalColors(approval);
    drawPill(painter, textLeft + titleMetrics.horizontalAdvance(name) + 8, top + titleMetrics.height() / 2,
             status, smallFont, background, ink);
    if (subtitle.isEmpty())
        return;
    painter->setFont(smallFont);
    painter->setPen(theme.textMuted);
    drawFitted(painter, QRect(textLeft, top + titleMetrics.height() + 2, textWidth, smallMetrics.height()),
               Qt::AlignVCenter, subtitle);
}

void ClassTileDelegate::paintSection(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const ThemeColors& theme = AppTheme::current();
    const QRect rect = option.rect.adjusted(kTilePadding + 12, 2, -kTilePadding, -2);
    if (index.data(ClassListModel::SelectedRole).toBool()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(theme.primaryContainer);
        painter->drawRoundedRect(rect, 8, 8);
    } else if (option.state & QStyle::State_MouseOver) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(AppTheme::withAlpha(theme.primary, 18));
        painter->drawRoundedRect(rect, 8, 8);
    }
    const QRect icon(rect.left() + 8, rect.top() + (rect.height() - 20) / 2, 20, 20);
    drawGlyph(painter, icon, QStringLiteral("meeting_room"), theme.primary);

    const QFont smallFont = rowpainting::scaled(option.font, 0.85);
    const QFontMetrics smallMetrics(smallFont);
    const QString seats = index.data(ClassListModel::CapacityRole).toString() + QStringLiteral(" seats");
    const int chipWidth = smallMetrics.horizontalAdvance(seats) + 14;
    drawPill(painter, rect.right() - 8 - chipWidth, rect.center().y(), seats, smallFont,
             AppTheme::withAlpha(theme.primary, 30), theme.primary);

    const int textLeft = icon.right() + 10;
    const int textWidth = rect.right() - 16 - chipWidth - textLeft;
    const QFont titleFont = rowpainting::scaled(option.font, 0.95, true);
    const QFontMetrics titleMetrics(titleFont);
    const int top = rect.top() + (rect.height() - titleMetrics.height() - smallMetrics.height() - 1) / 2;
    painter->setFont(titleFont);
    painter->setPen(theme.text);
    drawFitted(painter, QRect(textLeft, top, textWidth, titleMetrics.height()), Qt::AlignVCenter,
               index.data(Qt::DisplayRole).toString());
    painter->setFont(smallFont);
    painter->setPen(theme.textMuted);
    drawFitted(painter, QRect(textLeft, top + titleMetrics.height() + 1, textWidth, smallMetrics.height()),
               Qt::AlignVCenter, index.data(ClassListModel::SubtitleRole).toString());
}

void ClassTileDelegate::paintActions(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const ThemeColors& theme = AppTheme::current();
    const auto actions = index.data(ClassListModel::ActionsRole).value<QList<int>>();
    const bool busy = index.data(ClassListModel::BusyRole).toBool();
    const bool decision =
        !actions.isEmpty() && actions.first() != int(ClassListModel::Action::RequestChanges);
    if (decision) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor::fromRgb(0xFFF8E1));
        painter->drawRect(option.rect.adjusted(kTilePadding, 2, -kTilePadding, -2));
    }
    const QFont font = rowpainting::scaled(option.font, 0.9, true);
    for (int button = 0; button < actions.size(); ++button) {
        const QRect rect = actionRect(option.rect, static_cast<int>(actions.size()), button);
        const auto action = static_cast<ClassListModel::Action>(actions.at(button));
        QColor ink = theme.primary;
        QString glyph = QStringLiteral("edit_note");
        if (action == ClassListModel::Action::Approve) {
            ink = theme.success;
            glyph = QStringLiteral("check");
        } else if (action == ClassListModel::Action::Reject) {
            ink = theme.error;
            glyph = QStringLiteral("close");
        }
        if (busy)
            ink = AppTheme::withAlpha(ink, 110);
        painter->setPen(QPen(ink, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(rect.adjusted(0, 0, -1, -1), 6, 6);
        const QString text = actionText(actions.at(button));
        const QFontMetrics metrics(font);
        const int contentWidth = 18 + 6 + metrics.horizontalAdvance(text);
        const int left = rect.left() + (rect.width() - contentWidth) / 2;
        drawGlyph(painter, QRect(left, rect.top() + (rect.height() - 18) / 2, 18, 18), glyph, ink);
        painter->setFont(font);
        painter->setPen(ink);
        painter->drawText(QRect(left + 24, rect.top(), rect.width(), rect.height()), Qt::AlignVCenter, text);
    }
}

bool ClassTileDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease)
        return PaintedRowDelegate::editorEvent(event, model, option, index);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QString classId = index.data(ClassListModel::ClassIdRole).toString();
    switch (static_cast<TileKind>(index.data(ClassListModel::KindRole).toInt())) {
    case TileKind::Class:
        emit classClicked(index.row());
        return true;
    case TileKind::Section:
        emit sectionClicked(classId, index.data(ClassListModel::SectionIdRole).toString());
        return true;
    case TileKind::Actions: {
        if (index.data(ClassListModel::BusyRole).toBool())
            return true;
        const auto actions = index.data(ClassListModel::ActionsRole).value<QList<int>>();
        for (int button = 0; button < actions.size(); ++button) {
            if (actionRect(option.rect, static_cast<int>(actions.size()), button).contains(mouse->pos())) {
                emit actionClicked(classId, actions.at(button));
                return true;
            }
        }
        return true;
    }
    }
    return false;
}
