#pragma once

#include "features/examination/domain/models/ExamStudentRow.h"
#include "features/productivity/data/models/PrintingModels.h"

#include <QList>
#include <QString>

// What the printed award list of a marks sheet names besides its lines.
struct AwardListHeading {
    QString schoolName;
    QString campusName;
    QString examTitle;
    QString className;
    QString sectionName;
    QString subjectName;
};

namespace AwardList {

// One result-card line per student in sheet order: "<name> (<roll>)", passing at 40 % of the
// maximum, a missing mark printed as 0 with "Not Entered", else "Pass" or "Fail". The card carries
// no session line.
ExamResultCardPrintData printData(const AwardListHeading& heading, const QList<ExamStudentRow>& rows,
                                  double maxMarks);
// "AwardList_<subject>_<class>_<section>", blanks kept.
QString fileBaseName(const AwardListHeading& heading);
// "Award List — <subject> — <class> (<section>)".
QString title(const AwardListHeading& heading);

} // namespace AwardList
