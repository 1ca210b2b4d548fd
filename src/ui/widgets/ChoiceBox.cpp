#include "ui/widgets/ChoiceBox.h"

#include <QComboBox>
#include <QEvent>

namespace {

// Keeps a box's tooltip on its current choice. Pages fill and set their boxes with signals blocked,
// so the tooltip follows each paint (which every change of the shown choice brings) and each
// resize, for a box scrolled out of view.
class ChoiceToolTip final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint || event->type() == QEvent::Resize) {
            auto* box = static_cast<QComboBox*>(watched);
            if (box->toolTip() != box->currentText())
                box->setToolTip(box->currentText());
        }
        return false;
    }
};

} // namespace

void showChoicesWhole(QComboBox* box) {
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->installEventFilter(new ChoiceToolTip(box));
}
