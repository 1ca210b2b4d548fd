#include "features/fees/presentation/FeeDialogParts.h"

#include "features/fees/presentation/FeesPageParts.h"
#include "ui/theme/AppIcons.h"

#include <QPushButton>
#include <QScrollArea>

namespace feedialogparts {

namespace {
class FittingScrollArea final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        const QSize content = widget() ? widget()->sizeHint() : QSize();
        const int frame = 2 * frameWidth();
        return {content.width() + frame, content.height() + frame};
    }
};
} // namespace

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

QScrollArea* fittingScrollArea(QWidget* content, QWidget* parent) {
    auto* scroll = new FittingScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->setWidget(content);
    return scroll;
}

} // namespace feedialogparts
