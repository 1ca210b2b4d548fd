/*
 * Turns one JSON record into a BookCopy, passing the struct's own initial values back in as
 * fallbacks so that these defaults are written only in the header.
 */
#include "features/library/data/models/BookCopy.h"

#include "core/network/WireId.h"
#include "features/library/data/models/LibraryJson.h"

BookCopy BookCopy::fromJson(const nlohmann::ordered_json& json) {
    const JsonReader reader(json);
    BookCopy copy;
    copy.id = wireId(json, "id").value_or(QString());
    copy.bookTitle = reader.text("book_title", copy.bookTitle);
    copy.shelfCode = reader.text("shelf_code", copy.shelfCode);
    copy.accessionNumber = reader.text("accession_number");
    copy.barcode = reader.text("barcode");
    // A record without a status comes out "AVAILABLE", so isAvailable() is true for it.
    copy.status = upperText(reader, "status", copy.status);
    copy.condition = upperText(reader, "condition", copy.condition);
    return copy;
}
