#include "ui/widgets/FigureValue.h"

#include "core/utils/DisplayText.h"

#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QtMath>

namespace {

// Type shrinks to this share of its own size before the figure breaks between its words.
constexpr qreal kFigureSmallestScale = 0.7;
constexpr int kFigureScaleSteps = 6;

QFont figureFont(QFont font, qreal scale) {
    if (font.pixelSize() > 0)
        font.setPixelSize(qMax(1, qRound(font.pixelSize() * scale)));
    else
        font.setPointSizeF(font.pointSizeF() * scale);
    return font;
}

constexpr int kFigureFlags = Qt::TextWordWrap;

} // namespace

FigureValue::FigureValue(QWidget* parent)
    : QLabel(display::kUnknown.toString(), parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void FigureValue::setFigure(const std::optional<QString>& figure) {
    const QString shown = figure && !figure->isEmpty() ? *figure : display::kUnknown.toString();
    if (shown == text())
        return;
    setText(shown);
    updateGeometry();
}

std::optional<QString> FigureValue::figure() const {
    if (text() == display::kUnknown.toString())
        return std::nullopt;
    return text();
}

QFont FigureValue::smallestFont() const {
    return figureFont(font(), kFigureSmallestScale);
}

int FigureValue::longestWord(const QFont& font) const {
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& word : text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widest = qMax(widest, metrics.horizontalAdvance(word));
    return widest;
}

// The largest step of type at which the figure fits the width on one line; the smallest step when
// none does, where it breaks between words.
QFont FigureValue::fontFor(int width) const {
    for (int step = 0; step <= kFigureScaleSteps; ++step) {
        const QFont candidate =
            figureFont(font(), 1.0 - (1.0 - kFigureSmallestScale) * step / kFigureScaleSteps);
        if (fitsOnOneLine(candidate, width))
            return candidate;
    }
    return smallestFont();
}

// Measured as the painter lays the text out, in fractions of a pixel: an integer width rounds a
// figure that just fits down, and the painter then breaks it although its type was chosen to fit.
bool FigureValue::fitsOnOneLine(const QFont& font, int width) const {
    return QFontMetricsF(font).horizontalAdvance(text()) <= width;
}

// A figure that fits on one line is drawn on one; only one that does not breaks between words.
int FigureValue::flagsFor(const QFont& font, int width) const {
    return fitsOnOneLine(font, width) ? 0 : kFigureFlags;
}

QFont FigureValue::shownFont() const {
    return fontFor(contentsRect().width());
}

int FigureValue::oneLineWidth() const {
    const QMargins margins = contentsMargins();
    return qCeil(QFontMetricsF(smallestFont()).horizontalAdvance(text())) + margins.left() + margins.right();
}

QSize FigureValue::sizeHint() const {
    const QFontMetrics metrics(font());
    const QMargins margins = contentsMargins();
    return QSize(metrics.horizontalAdvance(text()) + margins.left() + margins.right(),
                 metrics.height() + margins.top() + margins.bottom());
}

// A row may narrow the figure down to its longest word in the smallest type, no further.
QSize FigureValue::minimumSizeHint() const {
    const QMargins margins = contentsMargins();
    return QSize(longestWord(smallestFont()) + margins.left() + margins.right(),
                 QFontMetrics(smallestFont()).height() + margins.top() + margins.bottom());
}

bool FigureValue::hasHeightForWidth() const {
    return true;
}

int FigureValue::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    const int room = width - margins.left() - margins.right();
    const QFont shown = fontFor(room);
    const QRect needed =
        QFontMetrics(shown).boundingRect(QRect(0, 0, qMax(1, room), 100000), flagsFor(shown, room), text());
    return needed.height() + margins.top() + margins.bottom();
}

void FigureValue::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFont shown = shownFont();
    painter.setFont(shown);
    painter.setPen(palette().color(foregroundRole()));
    const QRect room = contentsRect();
    painter.drawText(room, int(alignment()) | flagsFor(shown, room.width()), text());
}
