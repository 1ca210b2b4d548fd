#include "ui/widgets/FittingScrollArea.h"

#include <QLayout>
#include <QScrollArea>
#include <algorithm>

namespace {
class FittingScrollArea final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        const QSize content = widget() ? widget()->sizeHint() : QSize();
        const int frame = 2 * frameWidth();
        return {content.width() + frame, std::max(content.height(), wrappedHeight()) + frame};
    }

private:
    // The height the content's wrapped texts take at the width this area gets in its parent, not at
    // the width their hint guesses: a sheet sized by this hint would otherwise scroll by the
    // difference though the window has room for it.
    int wrappedHeight() const {
        if (!widget() || !widget()->hasHeightForWidth() || !parentWidget())
            return 0;
        int room = parentWidget()->contentsRect().width() - 2 * frameWidth();
        if (const QLayout* around = parentWidget()->layout())
            room -= around->contentsMargins().left() + around->contentsMargins().right();
        return room > 0 ? widget()->heightForWidth(room) : 0;
    }
};
} // namespace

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
