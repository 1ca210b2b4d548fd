/*
 * Sets the text, colours, tooltip and visibility of a label its caller owns, all in one call from
 * the count and the unknown flag.
 */
#include "app/widgets/shell/BellBadge.h"

#include "core/utils/DisplayText.h"
#include "ui/theme/StatusTone.h"
#include "ui/theme/ThemedStyle.h"

#include <QLabel>

namespace bellbadge {

void show(QLabel& badge, std::optional<int> count, bool unknown) {
    const QString style = QStringLiteral("color: %1; background: %2; border-radius: 7px; font-size: 9px; "
                                         "font-weight: 700; padding: 0 3px;");
    if (count && *count > 0) {
        // White on this red reads at 4.8:1.
        themedstyle::set(&badge, [style](const ThemeColors&) {
            return style.arg(QStringLiteral("white"), QStringLiteral("#DC2626"));
        });
        badge.setText(QString::number(*count));
        // The same label may have shown the dash before, so the dash's explanation has to go.
        badge.setToolTip({});
    } else if (!count && unknown) {
        themedstyle::set(&badge, [style](const ThemeColors& theme) {
            const StatusTone tone = statusTone(StatusMeaning::Neutral, theme);
            return style.arg(tone.ink.name(), tone.ground.name());
        });
        badge.setText(display::kUnknown.toString());
        badge.setToolTip(QStringLiteral("The number of unread notifications is not known"));
    }
    // A known 0 passes through neither branch and leaves the old text on the label; only hiding it
    // keeps that text from view.
    badge.adjustSize();
    badge.setVisible((count && *count > 0) || (!count && unknown));
}

} // namespace bellbadge
