#pragma once

#include "core/utils/Money.h"

#include <QColor>
#include <QList>
#include <QMetaType>
#include <QString>
#include <algorithm>
#include <array>

// What one row of a fees list shows, as its model hands it to FeeRowDelegate: a leading badge, a
// title with chips, a subtitle, a right-aligned column of figures and compact buttons.
struct FeeRowContent {
    struct Chip {
        QString text;
        QColor ink;    // the text, readable on `ground`
        QColor ground; // the chip behind it
    };
    struct Figure {
        QString text;
        int pixelSize = 12;
        bool bold = false;
        QColor color; // the palette's muted text when invalid
    };
    struct Button {
        QString id;
        QString text;
        QString icon; // none when empty
        bool filled = false;
    };

    // The part of a line that is free text (a student's name): in a row too narrow for the whole
    // line it gives way, so the numbers and dates beside it stay whole.
    struct FreeSpan {
        qsizetype from = 0;
        qsizetype length = 0;
    };

    QString icon;
    QColor accent;
    QString title;
    FreeSpan titleFree;
    QList<Chip> chips;
    QString subtitle;
    FreeSpan subtitleFree;
    QList<Figure> figures;
    QList<Button> buttons;
};
Q_DECLARE_METATYPE(FeeRowContent)

// The role under which the fees lists' models give a row's FeeRowContent.
inline constexpr int kFeeRowContentRole = Qt::UserRole + 40;

// A model of fees rows, as FeeRowDelegate lays them out. A list's rows share one layout at a given
// width, decided from what its rows need at most: the delegate measures only the rows this names,
// not every row of a list of thousands.
class FeeRowSource {
public:
    FeeRowSource() = default;
    FeeRowSource(const FeeRowSource&) = delete;
    FeeRowSource& operator=(const FeeRowSource&) = delete;
    virtual ~FeeRowSource() = default;

    // A few rows among which are the widest title, subtitle and figures of the list.
    virtual QList<int> widestRows() const = 0;
    // Every button a row of the list may carry, in order.
    virtual QList<FeeRowContent::Button> listButtons() const = 0;
};

namespace feerows {

// The characters of an amount as written, at most: its digits, grouping and sign.
inline qsizetype amountLength(Money amount) {
    qint64 minor = amount.minorUnits();
    qsizetype digits = 1;
    while (minor >= 10 || minor <= -10) {
        minor /= 10;
        ++digits;
    }
    return digits + digits / 3 + (amount.isNegative() ? 1 : 0);
}

// The rows holding the three longest of each part (title, subtitle, figures) by their characters:
// the widest by pixels is among them, the texts of one list differing little in their letters.
template <typename LengthsOf> QList<int> longestRows(qsizetype rowCount, LengthsOf lengthsOf) {
    constexpr qsizetype kKept = 3;
    std::array<QList<std::pair<qsizetype, int>>, 3> longest;
    for (qsizetype row = 0; row < rowCount; ++row) {
        const std::array<qsizetype, 3> lengths = lengthsOf(row);
        for (std::size_t part = 0; part < lengths.size(); ++part) {
            QList<std::pair<qsizetype, int>>& kept = longest[part];
            if (kept.size() == kKept && lengths[part] <= kept.last().first)
                continue;
            const auto at = std::find_if(kept.begin(), kept.end(),
                                         [&](const auto& entry) { return entry.first < lengths[part]; });
            kept.insert(at, {lengths[part], int(row)});
            if (kept.size() > kKept)
                kept.removeLast();
        }
    }
    QList<int> rows;
    for (const QList<std::pair<qsizetype, int>>& kept : longest) {
        for (const auto& entry : kept) {
            if (!rows.contains(entry.second))
                rows.append(entry.second);
        }
    }
    return rows;
}

} // namespace feerows
