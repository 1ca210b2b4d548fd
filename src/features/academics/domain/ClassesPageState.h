#pragma once

#include <QString>

// The choices the classes page's tabs share besides the class and section: the filters. What the
// tabs list comes from the page's reads (ClassesReads).
struct ClassesPageState {
    static inline const QString kAllCampuses = QStringLiteral("All Campuses (HQ)");

    // Id of the chosen academic year; empty until years are read. It filters nothing.
    QString selectedAcademicYear;
    QString selectedCampus = kAllCampuses;
    QString rosterSearchQuery;
    QString subjectSearchQuery;
    QString subjectTypeFilter = QStringLiteral("all"); // "all", "CORE", "ELECTIVE", "OPTIONAL"
    QString approvalTypeFilter = QStringLiteral("all");
};
