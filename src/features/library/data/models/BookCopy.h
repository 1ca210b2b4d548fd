#pragma once

#include <QString>
#include <nlohmann/json_fwd.hpp>

// One physical copy of a book in the library's stock.
struct BookCopy {
    QString id;
    QString bookTitle = QStringLiteral("Unknown Title");
    QString shelfCode = QStringLiteral("Unassigned");
    QString accessionNumber;
    QString barcode;
    QString status = QStringLiteral("AVAILABLE"); // upper-cased
    QString condition = QStringLiteral("GOOD");   // upper-cased

    // Never fails: a missing or null key keeps its default.
    static BookCopy fromJson(const nlohmann::ordered_json& json);

    bool isAvailable() const { return status == QLatin1String("AVAILABLE"); }
    bool operator==(const BookCopy&) const = default;
};
