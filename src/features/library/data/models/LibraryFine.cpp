/*
 * Turns one JSON record into a LibraryFine through the helpers shared by the library's models.
 */
#include "features/library/data/models/LibraryFine.h"

#include "core/network/WireId.h"
#include "features/library/data/models/LibraryJson.h"

LibraryFine LibraryFine::fromJson(const nlohmann::ordered_json& json) {
    const JsonReader reader(json);
    LibraryFine fine;
    fine.id = wireId(json, "id").value_or(QString());
    fine.fineNumber = reader.text("fine_number");
    fine.memberNumber = reader.text("member_number");
    fine.memberName = personName(reader, {"member_name", "borrower_name"});
    fine.fineType = upperText(reader, "fine_type", fine.fineType);
    fine.payableAmount = amountOf(reader, "payable_amount");
    // A record without a status counts as pending; "partially_paid" does too, as it is upper-cased
    // before isPending() compares it.
    fine.status = upperText(reader, "status", fine.status);
    fine.reason = reader.optionalText("reason");
    return fine;
}
