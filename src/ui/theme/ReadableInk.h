#pragma once

#include <QColor>

// Status colours (a red balance, a green chip, an amber key) are chosen for a light page; on the
// dark theme's grounds, or on their own pale tints, several fall below what can be read. These
// keep a colour's hue and move only its lightness until the text reads.
namespace readableink {

// The WCAG contrast ratio of two opaque colours, 1 (none) to 21 (black on white).
double contrast(const QColor& a, const QColor& b);

// `ink` itself when it reads on `ground` (contrast of at least 4.5), else the nearest lightness
// of its hue that does: lighter on a dark ground, darker on a light one.
QColor on(const QColor& ink, const QColor& ground);

// What `top`, which may be translucent, looks like painted over the opaque `below`.
QColor over(const QColor& top, const QColor& below);

// `ink` made readable on the current theme's cards and page.
QColor onCard(const QColor& ink);

// A tag, chip or pill in `colour` on its own pale tint (`alpha` of 255) laid over `below`: the tint
// as the opaque colour it shows, and the colour made readable on it.
struct Tinted {
    QColor ink;
    QColor ground;
};
Tinted tinted(const QColor& colour, const QColor& below, int alpha = 38);

// A solid pill of `colour` under white text: the colour, darkened where white would not read on it.
QColor groundUnderWhite(const QColor& colour);

} // namespace readableink
