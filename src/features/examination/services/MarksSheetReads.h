#pragma once

#include "core/network/PageReads.h"
#include "core/network/ReadState.h"
#include "core/storage/database/ExamMarksTable.h"
#include "features/examination/domain/models/MarksSheetChoices.h"
#include "features/examination/domain/services/ExaminationService.h"
#include "features/students/data/models/StudentRemoteModels.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>
#include <optional>

class AcademicsRepository;
class StudentRemoteRepository;

// The classes a sheet can be taken for, and whether this computer's students stood in for them.
struct MarksSheetClasses {
    QList<SheetClassChoice> classes;
    bool offline = false;
};

// The subjects of the chosen class, and whether they stand in for a server that was not reached.
struct MarksSheetSubjects {
    QStringList subjects;
    bool offline = false;
};

// What one read of the sheet asks for: the school's schedule with its texts, the chosen class and
// section.
struct MarksSheetQuery {
    ExamMarksSheet sheet;
    std::optional<SheetClassChoice> chosenClass;
    std::optional<SheetSectionChoice> section;

    bool operator==(const MarksSheetQuery&) const = default;
};

// A sheet as read: the students of its class and section, and the marks stored for its schedule.
struct MarksSheetRead {
    MarksSheetQuery query;
    QList<StudentRemoteModel> students;
    QList<ExamMarksTableData> stored;
    bool offline = false; // this computer's students stood in for a server that was not reached
};

// The marks sheet's reads, without widgets, one after another as the choices need them: the classes
// (the server's; the school's local students' where the server gives none or is not reached), the
// chosen class's subjects (those the server maps to it, none where it maps none; the fixed list
// where the class has no server id or where the server is not reached) and the sheet (the chosen class and
// section's students from the server, or the school's local ones where the class has no server id or
// the server is not reached; and the marks stored here for the schedule). A read of another sheet
// first forgets what the last one gave; a read of the same sheet again keeps it until it has landed.
// A read of a class's subjects forgets the sheet; classes that could not be read forget the sheet and
// fail the subjects, saying why.
// Each failure's reason names what could not be read; a read whose repository or store this reader
// was built without fails saying so.
class MarksSheetReads final : public PageReads {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarksSheetReads)

public:
    MarksSheetReads(ExaminationService* store, AcademicsRepository* academics,
                    StudentRemoteRepository* students, QObject* parent = nullptr);

    const ReadState<MarksSheetClasses>* classes() const { return m_classes; }
    const ReadState<MarksSheetSubjects>* subjects() const { return m_subjects; }
    const ReadState<MarksSheetRead>* sheet() const { return m_sheet; }

    // Each is true when its read's answer (value or failure) landed, false when a newer read, a
    // forget() or the reads' end overtook it.
    QCoro::Task<bool> readClasses(QString tenantId);
    QCoro::Task<bool> readSubjects(std::optional<SheetClassChoice> chosen);
    QCoro::Task<bool> readSheet(MarksSheetQuery query);

    // Some read that holds a current value stood in for a server that was not reached.
    bool isOffline() const;

private:
    ExaminationService* m_store;
    AcademicsRepository* m_academics;
    StudentRemoteRepository* m_students;
    ReadState<MarksSheetClasses>* m_classes;
    ReadState<MarksSheetSubjects>* m_subjects;
    ReadState<MarksSheetRead>* m_sheet;
};
