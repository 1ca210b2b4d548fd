#pragma once

#include <QString>
#include <QStringView>
#include <initializer_list>

// Tells whether texts hold one needle, ignoring case as QString::contains with Qt::CaseInsensitive
// does (character by character case folding). Made for one needle and many texts: the needle is
// folded once, and each text is folded into one buffer that is reused, so a check allocates nothing
// once the buffer has grown to the longest text.
class CaseInsensitiveMatcher final {
public:
    explicit CaseInsensitiveMatcher(QStringView needle);

    // Whether the parts, read one after another as one text, hold the needle.
    bool isIn(std::initializer_list<QStringView> parts);

private:
    QString m_needle;
    QString m_text;
};
