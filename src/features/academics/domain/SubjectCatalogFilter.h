#pragma once

#include "features/academics/data/models/SubjectModel.h"

#include <QList>
#include <QString>

namespace subjectcatalog {

// The subjects of `subjects`, in their order, whose type matches `typeFilter` ("all" keeps every
// type; types compare in upper case) and whose name or code contains `query` regardless of case
// (an empty query keeps all). Descriptions are not searched.
QList<SubjectModel> filter(const QList<SubjectModel>& subjects, const QString& query,
                           const QString& typeFilter);

} // namespace subjectcatalog
