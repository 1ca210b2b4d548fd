#pragma once

#include <QString>
#include <QStringView>

// Text as the client holds it after reading an answer: a buffer of its own, made at run time and
// freed with its last reference. A literal's text is static and never freed, so a reference dropped
// once too often goes unnoticed with it; with this text the sanitizers report the use after free.
inline QString answerText(QStringView text) {
    return QString::fromUtf8(text.toUtf8());
}
