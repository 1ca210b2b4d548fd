#pragma once

#include "ui/theme/AppIcons.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>

class QPainter;

// Small drawing steps the painted rows of the classes page share.
namespace rowpainting {

constexpr int kPadding = 12;
constexpr int kIconButton = 32;
constexpr int kGap = 12;

// `font` at `factor` of its size, bold or not.
QFont scaled(QFont font, qreal factor, bool bold = false);
// A circle tinted with `color` at 10 % holding the glyph in `color`.
void tintedBadge(QPainter* painter, const QRect& circle, const QString& glyph, const QColor& color,
                 AppIcons::Style style = AppIcons::Style::Filled);
// The glyph centred in `rect`, `pixels` high.
void glyph(QPainter* painter, const QRect& rect, const QString& name, const QColor& color, int pixels,
           AppIcons::Style style = AppIcons::Style::Filled);
// A rounded chip whose left edge is `left` and whose middle is `middle`: `text` in `foreground` on
// `background`, in `font`. Answers the chip's rectangle.
QRect chip(QPainter* painter, int left, int middle, const QString& text, const QColor& foreground,
           const QColor& background, const QFont& font);
// The width chip() takes for `text` in `font`.
int chipWidth(const QString& text, const QFont& font);
// `text` broken into lines no wider than `width` in `font`: between words where it can, inside a
// word only when the word alone is wider. Nothing is left out; an empty text is one empty line.
QStringList wrapped(const QString& text, const QFont& font, int width);
// Draws `lines` one under the other from `topLeft`, each `lineHeight` high. Answers the height taken.
int drawLines(QPainter* painter, QPoint topLeft, int width, int lineHeight, const QStringList& lines);

} // namespace rowpainting
