/*
 * Narrows a list of subjects in one pass, dropping a subject at the first test it fails.
 */
#include "features/academics/domain/SubjectCatalogFilter.h"

namespace subjectcatalog {

QList<SubjectModel> filter(const QList<SubjectModel>& subjects, const QString& query,
                           const QString& typeFilter) {
    // Compared exactly, so "ALL" would be taken for a type name; "core", however, becomes "CORE"
    // below and matches.
    const bool anyType = typeFilter == QStringLiteral("all");
    const QString type = typeFilter.toUpper();
    QList<SubjectModel> kept;
    for (const SubjectModel& subject : subjects) {
        if (!anyType && subject.subjectType.toUpper() != type)
            continue;
        if (!query.isEmpty() && !subject.name.contains(query, Qt::CaseInsensitive) &&
            !subject.code.contains(query, Qt::CaseInsensitive))
            continue;
        kept.append(subject);
    }
    return kept;
}

} // namespace subjectcatalog
