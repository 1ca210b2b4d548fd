#pragma once

#include <QString>

// Whether `text` holds a code point that only an emoji font draws: pictographs beyond the basic
// plane, the dingbat and symbol blocks, and the emoji variation selector.
inline bool hasEmoji(const QString& text) {
    for (const char32_t c : text.toUcs4()) {
        if (c >= 0x1F000 || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2B00 && c <= 0x2BFF) || c == 0xFE0F)
            return true;
    }
    return false;
}
