#pragma once

#include "features/branches/data/models/CampusBranchModel.h"

#include <QString>

// How a campus is named and drawn wherever one is chosen (header menu, campus picker).
namespace CampusLabels {

// The choice that stands for the whole school.
inline const QString kAllCampuses = QStringLiteral("All Campuses (HQ)");

// A boarding campus draws a hotel, any other a building.
inline QString campusGlyph(const CampusBranchModel& branch) {
    return branch.branchType.toUpper() == QLatin1String("BOARDING") ? QStringLiteral("hotel")
                                                                    : QStringLiteral("business");
}

} // namespace CampusLabels
