/*
 * Paints a row of the approvals queue and supplies the button width and tooltips its base class
 * asks for. The trailing part is drawn first, because its left edge decides how much width remains
 * for the title and the detail line. That part is either the decision buttons or a pending chip,
 * depending on whether actions are offered. A change request gets a wide text button, any other
 * kind a check icon.
 */
#include "features/academics/presentation/classes/ApprovalRowDelegate.h"

#include "features/academics/presentation/classes/ApprovalKinds.h"
#include "features/academics/presentation/classes/ApprovalRowsModel.h"
#include "features/academics/presentation/classes/RowPainting.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/StatusTone.h"

#include <QPainter>

namespace {
constexpr int kApprovalBadge = 40;
const QString kResolveText = QStringLiteral("Resolve & Apply");
const QString kPendingText = QStringLiteral("Pending Review");

// Shared by measuring and painting; if the two used different fonts, the text would no longer fit
// its button.
QFont buttonFont(const QFont& font) {
    return rowpainting::scaled(font, 0.95, true);
}
} // namespace

ApprovalRowDelegate::ApprovalRowDelegate(QObject* parent)
    : ActionRowDelegate({kApprovalBadge, 4, 6, ApprovalRowsModel::BusyRole}, parent) {}

int ApprovalRowDelegate::firstActionWidth(const QFont& font, const QModelIndex& index) const {
    return index.data(ApprovalRowsModel::KindRole).toString() == approvalkinds::kChangeRequest
               ? QFontMetrics(buttonFont(font)).horizontalAdvance(kResolveText) + 28
               : rowpainting::kIconButton;
}

QString ApprovalRowDelegate::actionToolTip(const QModelIndex& index, Action action) const {
    if (action == RejectAction)
        return QStringLiteral("Reject");
    return index.data(ApprovalRowsModel::KindRole).toString() == approvalkinds::kChangeRequest
               ? kResolveText
               : QStringLiteral("Approve");
}

void ApprovalRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    // Paired with the restore at the end, as paintFrame and the code below change the painter's
    // hints, fonts and pens.
    painter->save();
    const ThemeColors& theme = AppTheme::current();
    const Frame frame = paintFrame(painter, option);
    const QRect& content = frame.content;
    const QString kind = index.data(ApprovalRowsModel::KindRole).toString();
    const approvalkinds::Look look = approvalkinds::look(kind);
    rowpainting::tintedBadge(painter, frame.badge, look.glyph, look.color, look.style);

    // The trailing part: the decisions, or the pending chip.
    const QFont chipFont = rowpainting::scaled(option.font, 0.8, true);
    int right = content.right();
    if (offersActions()) {
        // An inner save confines the opacity to the two buttons, so a busy row's title and detail
        // keep full strength.
        painter->save();
        painter->setOpacity(isBusy(index) ? 0.4 : 1.0);
        // The same rectangle that clicks are tested against, so both have to be given the row's
        // own rect and font.
        const QRect decide = actionRect(option.rect, option.font, index, DecideAction);
        if (kind == approvalkinds::kChangeRequest) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(theme.primaryContainer);
            painter->drawRoundedRect(decide, decide.height() / 2.0, decide.height() / 2.0);
            painter->setFont(buttonFont(option.font));
            painter->setPen(theme.onPrimaryContainer);
            painter->drawText(decide, Qt::AlignCenter, kResolveText);
        } else {
            rowpainting::glyph(painter, decide, QStringLiteral("check_circle"),
                               statusTone(StatusMeaning::Success).ink, 22);
        }
        rowpainting::glyph(painter, actionRect(option.rect, option.font, index, RejectAction),
                           QStringLiteral("cancel"), theme.error, 22);
        painter->restore();
        // The texts end one gap before the first button, so the wide button of a change request
        // leaves them less room.
        right = decide.left() - rowpainting::kGap;
    } else {
        const int width = rowpainting::chipWidth(kPendingText, chipFont);
        const StatusTone pending = statusTone(StatusMeaning::Pending);
        // The + 1 makes the chip end on the content's last pixel: with right() at 383 and a width
        // of 90 it starts at 294 and covers 294 to 383.
        rowpainting::chip(painter, content.right() - width + 1, content.center().y(), kPendingText,
                          pending.ink, pending.ground, chipFont);
        right = content.right() - width - rowpainting::kGap;
    }

    const int left = frame.textLeft;
    const QFontMetrics titleMetrics(frame.titleFont);
    const QFontMetrics smallMetrics(frame.smallFont);
    // In a very narrow row the trailing part can begin left of the text, and the width is then
    // held at 0 instead of going negative.
    const int width = std::max(0, right - left);
    painter->setFont(frame.titleFont);
    painter->setPen(theme.text);
    drawFitted(painter, QRect(left, frame.top, width, titleMetrics.height()), Qt::AlignVCenter,
               index.data(Qt::DisplayRole).toString());
    painter->setFont(frame.smallFont);
    painter->setPen(theme.textSecondary);
    drawFitted(painter, QRect(left, frame.secondTop, width, smallMetrics.height()), Qt::AlignVCenter,
               index.data(ApprovalRowsModel::DetailRole).toString());
    painter->restore();
}
