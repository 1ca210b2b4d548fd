#include "features/academics/presentation/classes/ApprovalRowDelegate.h"

#include "features/academics/presentation/classes/ApprovalKinds.h"
#include "features/academics/presentation/classes/ApprovalRowsModel.h"
#include "features/academics/presentation/classes/ClassesPalette.h"
#include "features/academics/presentation/classes/RowPainting.h"
#include "ui/theme/AppTheme.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {
constexpr int kApprovalBadge = 40;
const QColor kPendingAmber = QColor::fromRgba(0xFFB26A00);
const QString kResolveText = QStringLiteral("Resolve & Apply");
const QString kPendingText = QStringLiteral("Pending Review");

QFont buttonFont(const QFont& font) {
    return rowpainting::scaled(font, 0.95, true);
}
} // namespace

ApprovalRowDelegate::ApprovalRowDelegate(QObject* parent)
    : QStyledItemDelegate(parent) {}

QRect ApprovalRowDelegate::actionRect(const QRect& rowRect, const QFont& font, const QString& kind,
                                      Action action) const {
    const int middle = rowRect.center().y();
    const QRect reject(rowRect.right() - rowpainting::kPadding - rowpainting::kIconButton + 1,
                       middle - rowpainting::kIconButton / 2, rowpainting::kIconButton,
                       rowpainting::kIconButton);
    if (action == RejectAction)
        return reject;
    const int width = kind == approvalkinds::kChangeRequest
                          ? QFontMetrics(buttonFont(font)).horizontalAdvance(kResolveText) + 28
                          : rowpainting::kIconButton;
    return {reject.left() - 6 - width, middle - rowpainting::kIconButton / 2, width,
            rowpainting::kIconButton};
}

ApprovalRowDelegate::Action ApprovalRowDelegate::actionAt(const QRect& rowRect, const QFont& font,
                                                          const QString& kind, const QPoint& point) const {
    if (!m_decides)
        return NoAction;
    for (const Action action : {DecideAction, RejectAction}) {
        if (actionRect(rowRect, font, kind, action).contains(point))
            return action;
    }
    return NoAction;
}

QSize ApprovalRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int text = QFontMetrics(rowpainting::scaled(option.font, 1.0, true)).height() + 4 +
                     QFontMetrics(rowpainting::scaled(option.font, 0.88)).height();
    return {option.rect.width(),
            std::max({text, kApprovalBadge, rowpainting::kIconButton}) + 2 * rowpainting::kPadding};
}

void ApprovalRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const ThemeColors& theme = AppTheme::current();
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, option.palette.color(QPalette::AlternateBase));
    const QString kind = index.data(ApprovalRowsModel::KindRole).toString();
    const approvalkinds::Look look = approvalkinds::look(kind);
    const QRect content = option.rect.adjusted(rowpainting::kPadding, 0, -rowpainting::kPadding, 0);
    const QRect badge(content.left(), content.center().y() - kApprovalBadge / 2, kApprovalBadge,
                      kApprovalBadge);
    rowpainting::tintedBadge(painter, badge, look.glyph, look.color, look.style);

    // The trailing part: the decisions, or the pending chip.
    const QFont chipFont = rowpainting::scaled(option.font, 0.8, true);
    int right = content.right();
    if (m_decides) {
        painter->save();
        painter->setOpacity(index.data(ApprovalRowsModel::BusyRole).toBool() ? 0.4 : 1.0);
        const QRect decide = actionRect(option.rect, option.font, kind, DecideAction);
        if (kind == approvalkinds::kChangeRequest) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(theme.primaryContainer);
            painter->drawRoundedRect(decide, decide.height() / 2.0, decide.height() / 2.0);
            painter->setFont(buttonFont(option.font));
            painter->setPen(theme.onPrimaryContainer);
            painter->drawText(decide, Qt::AlignCenter, kResolveText);
        } else {
            rowpainting::glyph(painter, decide, QStringLiteral("check_circle"), classespalette::kGreen, 22);
        }
        rowpainting::glyph(painter, actionRect(option.rect, option.font, kind, RejectAction),
                           QStringLiteral("cancel"), theme.error, 22);
        painter->restore();
        right = decide.left() - rowpainting::kGap;
    } else {
        const int width = rowpainting::chipWidth(kPendingText, chipFont);
        rowpainting::chip(painter, content.right() - width + 1, content.center().y(), kPendingText,
                          kPendingAmber, AppTheme::withAlpha(kPendingAmber, 30), chipFont);
        right = content.right() - width - rowpainting::kGap;
    }

    const int left = badge.right() + 1 + rowpainting::kGap;
    const QFont titleFont = rowpainting::scaled(option.font, 1.0, true);
    const QFont smallFont = rowpainting::scaled(option.font, 0.88);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics smallMetrics(smallFont);
    const int width = std::max(0, right - left);
    int top = content.center().y() - (titleMetrics.height() + 4 + smallMetrics.height()) / 2;
    painter->setFont(titleFont);
    painter->setPen(theme.text);
    painter->drawText(QRect(left, top, width, titleMetrics.height()), Qt::AlignVCenter,
                      titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, width));
    top += titleMetrics.height() + 4;
    painter->setFont(smallFont);
    painter->setPen(theme.textSecondary);
    painter->drawText(
        QRect(left, top, width, smallMetrics.height()), Qt::AlignVCenter,
        smallMetrics.elidedText(index.data(ApprovalRowsModel::DetailRole).toString(), Qt::ElideRight, width));
    painter->restore();
}

bool ApprovalRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                      const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || index.data(ApprovalRowsModel::BusyRole).toBool())
        return false;
    const QString kind = index.data(ApprovalRowsModel::KindRole).toString();
    switch (actionAt(option.rect, option.font, kind, mouse->position().toPoint())) {
    case DecideAction:
        emit decideClicked(index.row());
        return true;
    case RejectAction:
        emit rejectClicked(index.row());
        return true;
    case NoAction:
        break;
    }
    return false;
}

bool ApprovalRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    const QString kind = index.data(ApprovalRowsModel::KindRole).toString();
    const Action action = actionAt(option.rect, option.font, kind, event->pos());
    if (event->type() != QEvent::ToolTip || action == NoAction)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString tip = action == RejectAction                  ? QStringLiteral("Reject")
                        : kind == approvalkinds::kChangeRequest ? kResolveText
                                                                : QStringLiteral("Approve");
    QToolTip::showText(event->globalPos(), tip, view);
    return true;
}
