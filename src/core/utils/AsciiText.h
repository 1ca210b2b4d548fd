#pragma once

#include <QStringView>
#include <algorithm>
#include <string_view>

// Whether a text holds only ASCII: the common case that the readers of codes, amounts and names
// take a shorter path for.
inline bool isAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

inline bool isAscii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}
