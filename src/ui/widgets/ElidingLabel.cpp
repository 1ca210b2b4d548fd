/*
 * Keeps the full text in the label and shortens it afresh on each paint, so text() stays whole at
 * any width.
 */
#include "ui/widgets/ElidingLabel.h"

#include <QPainter>
#include <QStyle>

ElidingLabel::ElidingLabel(QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

QString ElidingLabel::shownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize ElidingLabel::minimumSizeHint() const {
    const QSize whole = QLabel::minimumSizeHint();
    const QString shortest = text().left(1) + QChar(0x2026);
    const QMargins frame = contentsMargins();
    const int margins = frame.left() + frame.right() + 2 * margin();
    // A text narrower than one letter and the ellipsis, such as "I", keeps its own smaller width
    // as the minimum. The height is QLabel's own.
    return {qMin(whole.width(), fontMetrics().horizontalAdvance(shortest) + margins), whole.height()};
}

void ElidingLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()) | Qt::TextSingleLine, palette(),
                          isEnabled(), shownText(), foregroundRole());
}
