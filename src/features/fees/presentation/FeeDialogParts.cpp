#include "features/fees/presentation/FeeDialogParts.h"

#include "features/fees/presentation/FeesPageParts.h"
#include "ui/theme/AppIcons.h"

#include <QPushButton>

namespace feedialogparts {

QPushButton* actionButton(const QString& text, const QString& variant, const QString& icon,
                          const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setProperty("variant", variant);
    if (!icon.isEmpty())
        button->setIcon(AppIcons::icon(icon, variant == QLatin1String("filled") ? QColor(Qt::white)
                                                                                : feesparts::kAccent));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace feedialogparts
