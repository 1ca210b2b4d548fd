/*
 * Shows server presets as a column of clickable cards and marks the one whose address is selected.
 * The constructor builds the cards and keeps card, radio mark and badge in parallel lists that
 * share the preset's index; refresh redraws them from m_selectedUrl and the current theme. A click
 * does not select anything by itself: it emits presetClicked, and the mark moves once
 * setSelectedUrl is called.
 */
#include "features/auth/presentation/ServerPresetList.h"

#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/AppThemeController.h"
#include "ui/theme/ReadableInk.h"
#include "ui/theme/ThemedStyle.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ServerPresetList::ServerPresetList(QList<ServerPreset> presets, QString selectedBorder, QWidget* parent)
    : QWidget(parent)
    , m_presets(std::move(presets))
    , m_selectedBorder(std::move(selectedBorder)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // Reads the member, because the `presets` argument has already been moved from.
    for (int i = 0; i < m_presets.size(); ++i) {
        const ServerPreset& preset = m_presets.at(i);
        auto* card = new QFrame(this);
        card->setObjectName(QStringLiteral("presetCard%1").arg(i));
        // Lets eventFilter tell which preset a card stands for without searching the lists.
        card->setProperty("presetIndex", i);
        card->setCursor(Qt::PointingHandCursor);
        card->installEventFilter(this);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(14, 12, 14, 12);
        row->setSpacing(12);
        auto* radio = new QLabel(card);
        radio->setFixedSize(20, 20);
        row->addWidget(radio, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(3);
        auto* titleRow = new QHBoxLayout;
        titleRow->setSpacing(8);
        auto* label = new QLabel(preset.label, card);
        label->setStyleSheet(QStringLiteral("font-weight: 700; background: transparent; border: none;"));
        titleRow->addWidget(label);
        auto* badge = new QLabel(
            preset.isRecommended() ? QStringLiteral("Recommended") : QStringLiteral("Failover"), card);
        badge->setObjectName(QStringLiteral("presetBadge"));
        titleRow->addWidget(badge);
        titleRow->addStretch(1);
        texts->addLayout(titleRow);
        auto* description = new QLabel(preset.description, card);
        description->setWordWrap(true);
        description->setProperty("role", "muted");
        description->setStyleSheet(QStringLiteral("font-size: 12px; background: transparent; border: none;"));
        texts->addWidget(description);
        row->addLayout(texts, 1);
        // Runs after all the labels exist, so that a click anywhere on the card, text included,
        // goes to the card and its event filter.
        for (QWidget* child : card->findChildren<QWidget*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_cards.append(card);
        m_radios.append(radio);
        m_badges.append(badge);
        column->addWidget(card);
    }
    themedstyle::follow(this, [this](const ThemeColors&) { refresh(); });
}

void ServerPresetList::setSelectedUrl(const QString& url) {
    m_selectedUrl = url;
    refresh();
}

bool ServerPresetList::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        // Validity is tested rather than the number, since 0 is the first card's index and a
        // widget without the property would also convert to 0.
        if (const QVariant index = watched->property("presetIndex"); index.isValid()) {
            emit presetClicked(index.toInt());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ServerPresetList::refresh() {
    const ThemeColors& c = AppTheme::current();
    const QColor blue = c.dark ? QColor::fromRgba(0xFF4589FF) : QColor::fromRgba(AppTheme::kSeed);
    for (int i = 0; i < m_cards.size(); ++i) {
        // Compares the exact text: an address that differs by a trailing slash marks no card, and
        // so does one that is in no preset.
        const bool selected = m_presets.at(i).url == m_selectedUrl;
        QFrame* card = m_cards.at(i);
        card->setProperty("selected", selected);
        // The selector names the card's own id, so border and background do not spread to the
        // labels inside it.
        card->setStyleSheet(
            QStringLiteral("#%1 { background: %2; border: %3 solid %4; border-radius: 12px; }")
                .arg(card->objectName(),
                     selected ? AppTheme::css(AppTheme::withAlpha(blue, c.dark ? 36 : 16))
                              : QStringLiteral("transparent"),
                     selected ? m_selectedBorder : QStringLiteral("1px"),
                     AppTheme::css(selected ? blue : c.divider)));
        m_radios.at(i)->setPixmap(AppIcons::pixmap(
            selected ? QStringLiteral("radio_button_checked") : QStringLiteral("radio_button_unchecked"),
            selected ? blue : c.textMuted, 20, AppIcons::Style::Filled, devicePixelRatioF()));
        // The tag reads on its tint over the card as the card stands, chosen or not.
        const QColor cardGround =
            selected ? readableink::over(AppTheme::withAlpha(blue, c.dark ? 36 : 16), c.surface) : c.surface;
        // The alphas 36 and 16 in cardGround repeat those in the card's style sheet. They have to
        // change together, or the badge's ink is worked out for a background that is not the one
        // behind it.
        const readableink::Tinted badge =
            readableink::tinted(m_presets.at(i).isRecommended() ? c.success : c.primary, cardGround, 34);
        // QColor::name() writes the colour without its alpha, so the badge is painted opaque.
        m_badges.at(i)->setStyleSheet(
            QStringLiteral("color: %1; background: %2; border: none; border-radius: 6px; "
                           "padding: 2px 8px; font-size: 11px; font-weight: 700;")
                .arg(badge.ink.name(), badge.ground.name()));
    }
}
