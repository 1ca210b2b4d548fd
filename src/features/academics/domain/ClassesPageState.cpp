/*
 * Keeps a chosen class and section in step with the list of classes. Both are held as copies, so
 * settleSelection() takes them afresh from the list by id, while select() moves to another pair;
 * placeholders stand in where nothing can be chosen.
 */
#include "features/academics/domain/ClassesPageState.h"

namespace {
// The pointer leads into the list passed in, so it must be used before that list changes.
const AcademicClassModel* findClass(const QList<AcademicClassModel>& classes, const QString& id) {
    for (const AcademicClassModel& model : classes) {
        if (model.id == id)
            return &model;
    }
    return nullptr;
}

SectionModel sectionWithin(const AcademicClassModel& model, const QString& sectionId) {
    for (const SectionModel& section : model.sections) {
        if (section.id == sectionId)
            return section;
    }
    // An unknown section id falls back to the first section, and a class without sections yields
    // the placeholder.
    return model.sections.isEmpty() ? ClassesPageState::placeholderSection() : model.sections.first();
}
} // namespace

AcademicClassModel ClassesPageState::placeholderClass() {
    AcademicClassModel model;
    model.name = QStringLiteral("No Class Selected");
    model.sequence = 0;
    return model;
}

SectionModel ClassesPageState::placeholderSection() {
    SectionModel section;
    section.id = QStringLiteral("sec-none");
    section.name = QStringLiteral("A");
    section.code = QStringLiteral("A");
    section.room = QStringLiteral("TBD");
    section.classTeacher = QStringLiteral("TBD");
    section.capacity = 30;
    return section;
}

bool ClassesPageState::isPlaceholder(const SectionModel& section) {
    return section.id == QLatin1String("sec-none");
}

void ClassesPageState::settleSelection() {
    const AcademicClassModel* chosen = findClass(classes, currentClass.id);
    // A class that has left the list gives way to the first one.
    if (!chosen && !classes.isEmpty())
        chosen = &classes.first();
    if (!chosen) {
        currentClass = placeholderClass();
        currentSection = placeholderSection();
        return;
    }
    currentClass = *chosen;
    currentSection = sectionWithin(currentClass, currentSection.id);
}

void ClassesPageState::select(const QString& classId, const QString& sectionId) {
    const AcademicClassModel* chosen = findClass(classes, classId);
    // Unlike settleSelection(), an unknown id here does not fall back to the first class.
    if (!chosen) {
        currentClass = placeholderClass();
        currentSection = placeholderSection();
        return;
    }
    currentClass = *chosen;
    currentSection = sectionWithin(currentClass, sectionId);
}
