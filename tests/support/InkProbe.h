#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <cstdlib>

// Reads where a rendered widget put ink: the pixels that differ clearly from its ground, so a test
// can tell a drawn icon or text from an empty area whatever font or icon shapes the machine has.
namespace inkprobe {

inline bool isInk(const QColor& pixel, const QColor& ground) {
    return std::abs(pixel.red() - ground.red()) + std::abs(pixel.green() - ground.green()) +
               std::abs(pixel.blue() - ground.blue()) >
           96;
}

// The inked pixels of `area`.
inline int inkCount(const QImage& image, const QRect& area, const QColor& ground) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += isInk(image.pixelColor(x, y), ground) ? 1 : 0;
    }
    return count;
}

// The leftmost column of `area` with ink, or -1 when it has none.
inline int firstInkColumn(const QImage& image, const QRect& area, const QColor& ground) {
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (isInk(image.pixelColor(x, y), ground))
                return x;
        }
    }
    return -1;
}

// The ground a text of `ink` is drawn on in `area`: the colour most of the area's pixels have,
// leaving out those near the ink itself (the letters and their edges).
inline QColor groundOf(const QImage& image, const QRect& area, const QColor& ink) {
    QHash<QRgb, int> counts;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (!isInk(pixel, ink))
                continue;
            ++counts[pixel.rgb()];
        }
    }
    QRgb ground = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    }
    return most < 0 ? QColor() : QColor::fromRgb(ground);
}

} // namespace inkprobe
