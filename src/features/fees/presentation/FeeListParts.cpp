/*
 * Builds the two parts of a fee list tab: a card with a search field and a filter box, and a list
 * framed by a card with its loading states around it. Both use the same outlined card. Only the
 * widgets are made here; the caller connects the signals, sets the model and delegate, and places
 * the parts in its layout.
 */
#include "features/fees/presentation/FeeListParts.h"

#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"
#include "ui/widgets/RowList.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

namespace feelistparts {

namespace {
QFrame* outlinedCard(QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("feesCard"));
    themedstyle::set(card, [](const ThemeColors& theme) {
        return QStringLiteral("#feesCard { border: 1px solid %1; border-radius: 10px; }")
            .arg(AppTheme::css(theme.divider));
    });
    return card;
}
} // namespace

FilterCard filterCard(const QString& hint, const QList<QPair<QString, QString>>& entries, QWidget* parent) {
    FilterCard parts;
    parts.card = outlinedCard(parent);
    auto* row = new QHBoxLayout(parts.card);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(14);
    parts.search = new QLineEdit(parts.card);
    parts.search->setPlaceholderText(hint);
    parts.search->addAction(AppIcons::icon(QStringLiteral("search"), &ThemeColors::textMuted),
                            QLineEdit::LeadingPosition);
    // The clear action starts hidden, so the caller must show it once there is text to clear and
    // handle its trigger.
    parts.clear = parts.search->addAction(AppIcons::icon(QStringLiteral("close"), &ThemeColors::textMuted),
                                          QLineEdit::TrailingPosition);
    parts.clear->setToolTip(QStringLiteral("Clear search"));
    parts.clear->setVisible(false);
    row->addWidget(parts.search, 1);
    parts.filter = new ChoiceBox(parts.card);
    // The label is shown and the code is stored as the item's data, so a filter is read from the
    // data and not from its wording.
    for (const auto& [label, code] : entries)
        parts.filter->addItem(label, code);
    row->addWidget(parts.filter);
    return parts;
}

ListArea listArea(const QString& emptyIcon, const QString& emptyMessage, const QString& failedTitle,
                  QWidget* parent) {
    ListArea area;
    auto* card = outlinedCard(parent);
    auto* inside = new QVBoxLayout(card);
    // One pixel on each side keeps the list from painting over the card's border.
    inside->setContentsMargins(1, 1, 1, 1);
    area.list = new QListView(card);
    area.list->setFrameShape(QFrame::NoFrame);
    area.list->setUniformItemSizes(true);
    // Without tracking, mouse moves reach the list only while a button is held, and hovering over
    // a row would go unnoticed.
    area.list->setMouseTracking(true);
    area.list->setSelectionMode(QAbstractItemView::SingleSelection);
    area.list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    fitRowsToWidth(area.list);
    inside->addWidget(area.list);
    auto* empty = new ActionEmptyState(emptyIcon, QString(), emptyMessage, {}, parent);
    // The state view is given the whole card, so a state page replaces the border along with the
    // list. The caller should lay out area.states, not the list or the card.
    area.states = new ListStateView(card, empty, {failedTitle}, parent);
    return area;
}

} // namespace feelistparts
