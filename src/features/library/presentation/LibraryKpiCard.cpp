/*
 * Sets an icon beside a figure stacked over its label. The figure is held by the FigureValue
 * alone: setValue and value both go straight to it, so the card has no second copy to keep in
 * step.
 */
#include "features/library/presentation/LibraryKpiCard.h"

#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ReadableInk.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/FigureValue.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

LibraryKpiCard::LibraryKpiCard(const QString& iconName, const QString& label, const QColor& colour,
                               QWidget* parent)
    : QFrame(parent)
    , m_value(new FigureValue)
    , m_label(new QLabel(label)) {
    setObjectName(QStringLiteral("libraryKpiCard"));
    // The selector names this object because QLabel is a QFrame too: a bare QFrame rule would also
    // draw the border round the labels inside.
    themedstyle::set(this, [](const ThemeColors& theme) {
        return QStringLiteral("QFrame#libraryKpiCard { border: 1px solid %1; border-radius: 8px; }")
            .arg(AppTheme::css(theme.divider));
    });
    auto* layout = new QHBoxLayout(this);
    auto* icon = new QLabel;
    icon->setPixmap(AppIcons::pixmap(iconName, colour, 26));
    layout->addWidget(icon);
    auto* texts = new QVBoxLayout;
    // The card paints no ground of its own: its figure stands on the page, and reads on a card too.
    themedstyle::set(m_value, [colour](const ThemeColors& theme) {
        // The inner call fits the accent to the card colour, the outer one fits that result to the
        // page, so the page has the last word.
        const QColor ink = readableink::on(readableink::on(colour, theme.card), theme.scaffold);
        return QStringLiteral("font-weight: bold; font-size: 18px; color: %1;").arg(AppTheme::css(ink));
    });
    themedstyle::set(m_label, [](const ThemeColors& theme) {
        return QStringLiteral("color: %1;").arg(AppTheme::css(theme.textMuted));
    });
    m_label->setWordWrap(true);
    texts->addWidget(m_value);
    texts->addWidget(m_label);
    // The stretch gives the texts the width the icon leaves.
    layout->addLayout(texts, 1);
}

void LibraryKpiCard::setValue(const std::optional<QString>& value) {
    m_value->setFigure(value);
}

std::optional<QString> LibraryKpiCard::value() const {
    return m_value->figure();
}
