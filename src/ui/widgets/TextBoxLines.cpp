#include "ui/widgets/TextBoxLines.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>
#include <cmath>

namespace textbox {

void holdLines(QPlainTextEdit* box, int lines) {
    // The style sheet's border and padding are known once the box is polished.
    box->ensurePolished();
    const int chrome = box->rect().height() - box->contentsRect().height();
    const int margins = 2 * int(std::ceil(box->document()->documentMargin()));
    // The box scrolls as soon as a line reaches its last pixel: one more keeps the last line whole.
    box->setFixedHeight(chrome + margins + lines * QFontMetrics(box->font()).lineSpacing() + 2);
}

} // namespace textbox
