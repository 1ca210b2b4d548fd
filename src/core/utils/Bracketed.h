#pragma once

#include <QString>

// "text (aside)", as a name with its number. A missing part leaves no empty brackets behind:
// without an aside the text alone, without a text the aside alone.
inline QString bracketed(const QString& text, const QString& aside) {
    if (aside.isEmpty())
        return text;
    if (text.isEmpty())
        return aside;
    return text + QStringLiteral(" (") + aside + u')';
}
