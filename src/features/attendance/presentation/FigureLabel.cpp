#include "features/attendance/presentation/FigureLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <algorithm>

FigureLabel::FigureLabel(QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void FigureLabel::setFigure(const QString& text) {
    if (text == this->text())
        return;
    const QFontMetrics metrics(font());
    const bool fits = metrics.horizontalAdvance(text) <= metrics.horizontalAdvance(m_widest);
    setText(text);
    if (!fits)
        fitSize();
}

void FigureLabel::expectWidest(const QString& widest) {
    m_widest = widest;
    fitSize();
}

void FigureLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitSize();
}

// A label whose least and greatest sizes are equal does not ask its layout to run again when its
// text changes.
void FigureLabel::fitSize() {
    const QFontMetrics metrics(font());
    const QSize shown = QLabel::sizeHint();
    const int extra = metrics.horizontalAdvance(m_widest) - metrics.horizontalAdvance(text());
    setFixedSize(shown.width() + std::max(0, extra), shown.height());
}
