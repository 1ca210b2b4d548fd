/*
 * Measures contrast from relative luminance and shifts a colour's HSL lightness until it reaches
 * 4.5 against its ground. The functions that adjust a colour end in on(), which asks contrast()
 * again after each step. Luminance ignores alpha, so a translucent tint has to be flattened with
 * over() before anything is measured against it.
 */
#include "ui/theme/ReadableInk.h"

#include "ui/theme/AppTheme.h"

#include <algorithm>
#include <cmath>

namespace readableink {

namespace {
constexpr double kReadable = 4.5;

double channel(double value) {
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}
} // namespace

double contrast(const QColor& a, const QColor& b) {
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor on(const QColor& ink, const QColor& ground) {
    if (contrast(ink, ground) >= kReadable)
        return ink;
    // At a luminance of 0.18 white gives 1.05 / 0.23 = 4.57 and black gives 0.23 / 0.05 = 4.6, so
    // the end chosen here can reach 4.5 on either side of the limit.
    const bool lighten = luminance(ground) < 0.18;
    float hue = 0, saturation = 0, lightness = 0, alpha = 0;
    ink.toHsl().getHslF(&hue, &saturation, &lightness, &alpha);
    // Small steps keep the colour as close to the designed one as reading allows.
    for (int step = 1; step <= 50; ++step) {
        // Fifty steps of 0.02 span the whole lightness range, and the clamp holds the colour at
        // white or black once it arrives.
        const float moved = std::clamp(lightness + (lighten ? 0.02f : -0.02f) * float(step), 0.0f, 1.0f);
        const QColor candidate = QColor::fromHslF(hue, saturation, moved, alpha);
        if (contrast(candidate, ground) >= kReadable)
            return candidate;
    }
    return lighten ? QColor(Qt::white) : QColor(Qt::black);
}

QColor over(const QColor& top, const QColor& below) {
    if (!top.isValid())
        return below;
    const double alpha = top.alphaF();
    // With alpha 38 of 255, about 0.149, a channel of 0 over 255 comes out near 217.
    const auto mix = [alpha](double a, double b) { return a * alpha + b * (1.0 - alpha); };
    return QColor::fromRgbF(float(mix(top.redF(), below.redF())), float(mix(top.greenF(), below.greenF())),
                            float(mix(top.blueF(), below.blueF())));
}

QColor onCard(const QColor& ink) {
    return on(ink, AppTheme::current().card);
}

Tinted tinted(const QColor& colour, const QColor& below, int alpha) {
    const QColor ground = over(AppTheme::withAlpha(colour, alpha), below);
    return {on(colour, ground), ground};
}

QColor groundUnderWhite(const QColor& colour) {
    // Contrast is symmetric: a ground white reads on is a colour that reads on white.
    return on(colour, Qt::white);
}

} // namespace readableink
