/*
 * Turns one JSON application into an item and decides when two items count as equal. Most keys
 * pass the field's current value as the fallback, so the defaults live in one place, the struct's
 * declaration, and changing them there changes the parser too. Keys read without a fallback belong
 * to fields that start out empty, false or 0.
 */
#include "features/reports/data/models/AdminApplicationItem.h"

#include "core/network/WireId.h"
#include "core/utils/JsonReader.h"

AdminApplicationItem AdminApplicationItem::fromJson(const nlohmann::ordered_json& json) {
    const JsonReader r(json);
    AdminApplicationItem item;
    // An application without a usable id gets an empty one instead of failing the parse, so an id
    // can be empty here.
    item.id = wireId(json, "id").value_or(QString());
    item.applicationNumber = r.text("application_number", item.applicationNumber);
    item.schoolName = r.text("school_name", item.schoolName);
    item.legalName = r.text("legal_name");
    item.schoolTypeName = r.text("school_type_name", item.schoolTypeName);
    item.operatingModel = r.text("operating_model", item.operatingModel);
    item.hasBoarding = r.boolean("has_boarding");
    // The value is dropped, as the item has no field for it.
    r.optionalBoolean("has_mess");
    item.hostelCapacity = r.integer("hostel_capacity");
    item.hostelsCount = r.integer("hostels_count");
    item.status = r.text("status", item.status);
    item.applicantName = r.text("applicant_name");
    item.designation = r.text("designation", item.designation);
    item.applicantEmail = r.text("applicant_email");
    item.phone = r.text("phone");
    item.address = r.text("address");
    item.city = r.text("city");
    item.province = r.text("province");
    item.country = r.text("country", item.country);
    item.establishedYear = r.integer("established_year", item.establishedYear);
    item.registrationNumber = r.text("registration_number");
    item.estimatedStudents = r.integer("estimated_students", item.estimatedStudents);
    item.estimatedStaff = r.integer("estimated_staff", item.estimatedStaff);
    item.branchesCount = r.integer("branches_count", item.branchesCount);
    item.submittedAt = r.text("submitted_at");
    return item;
}

// Compares the identity, the names, the status, the boarding flag, the city and the submission
// time. Contact details such as phone and address, the hostel figures and the size estimates take
// no part, so items that differ only there are equal.
bool AdminApplicationItem::operator==(const AdminApplicationItem& o) const {
    return id == o.id && applicationNumber == o.applicationNumber && schoolName == o.schoolName &&
           legalName == o.legalName && schoolTypeName == o.schoolTypeName &&
           operatingModel == o.operatingModel && hasBoarding == o.hasBoarding && status == o.status &&
           applicantName == o.applicantName && applicantEmail == o.applicantEmail && city == o.city &&
           submittedAt == o.submittedAt;
}
