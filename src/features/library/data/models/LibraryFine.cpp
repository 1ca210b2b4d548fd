#include "features/library/data/models/LibraryFine.h"

#include "features/library/data/models/LibraryJson.h"

LibraryFine LibraryFine::fromJson(const nlohmann::ordered_json& json) {
    const JsonReader reader(json);
    LibraryFine fine;
    fine.id = reader.text("id");
    fine.fineNumber = reader.text("fine_number");
    fine.memberNumber = reader.text("member_number");
    fine.fineType = upperText(reader, "fine_type", fine.fineType);
    fine.payableAmount = amountOf(reader, "payable_amount");
    fine.status = upperText(reader, "status", fine.status);
    fine.reason = reader.optionalText("reason");
    return fine;
}
