#pragma once

#include "core/network/PageReads.h"
#include "core/network/ReadState.h"
#include "features/attendance/domain/AttendanceRegister.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

class AcademicsRepository;
class AttendanceLocalRepository;
class AttendanceRemoteRepository;
class StudentLocalRepository;
class StudentRemoteRepository;

// What the register reads through. The stored ones may be missing: then nothing stands in for a
// server that gives no answer.
struct RegisterRepositories {
    AcademicsRepository* academics = nullptr;
    StudentRemoteRepository* students = nullptr;
    AttendanceRemoteRepository* marks = nullptr;
    StudentLocalRepository* storedStudents = nullptr;
    AttendanceLocalRepository* storedMarks = nullptr;
};

// A class as the register's pickers offer it, with its sections (id, name). Ids are empty for the
// usual class names.
struct RegisterClassChoice {
    QString id;
    QString name;
    QList<QPair<QString, QString>> sections;

    bool operator==(const RegisterClassChoice&) const = default;
};

// What one read of the register asks for: the school, class, section and day.
struct RegisterSelection {
    QString school;
    QString classId;
    QString className;
    QString sectionId;
    QString section;
    QDateTime date;
    // The class and section are the usual names standing in for the school's classes, which could
    // not be read: a class nobody is found in is not known to be empty.
    bool classesUnread = false;

    bool operator==(const RegisterSelection&) const = default;
};

// The register as read so far.
struct RegisterRead {
    RegisterSelection selection;
    QList<AttendanceRowModel> lines;
    bool whole = false;     // every student of the class is in, with the day's marks
    bool fromStore = false; // this computer's store stood in for a server that could not be reached
};

// The attendance register's reads, without widgets: the school's classes for the pickers, and the
// register of one class, section and day. The register comes from the server: the class's students
// page by page with the day's marks read beside them. Where the server gives no answer and this
// computer has a store, the school's stored students of the class and the day's stored marks stand
// in; a class the store holds no student of is not known to be empty, so that read fails as not
// reached, and the stored students are the whole class only once a pull of all the school's
// students has read to its end here (else the read is not whole). Any other failure is the read's
// failure, and so is a read whose server repository this reader was built without.
//
// The first read of a register lands its lines page by page as they come (whole once the last page
// and the marks are in); a read of the same register again keeps the last good lines until it has
// them all. A read of another register first forgets what the last one gave.
class AttendanceRegisterReads final : public PageReads {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AttendanceRegisterReads)

public:
    explicit AttendanceRegisterReads(RegisterRepositories repositories, QObject* parent = nullptr);

    const ReadState<QList<RegisterClassChoice>>* classes() const { return m_classes; }
    const ReadState<RegisterRead>* lines() const { return m_lines; }

    // What the pickers offer: the school's classes once read, or the usual class names where the
    // school has none on the server or its classes could not be read; nothing while the classes are
    // read for the first time.
    QList<RegisterClassChoice> choices() const;
    // What the choices are where they are not the school's classes (the usual names, and why); empty
    // while they are the school's, or nothing is offered.
    QString standInNotice() const;
    // The choices are the usual names because the school's classes could not be read.
    bool classesUnread() const;
    // Grade 10, Grade 9 and Grade 8, each with sections A, B and C.
    static QList<RegisterClassChoice> usualClasses();

    // Each is true when its read's answer (lines or failure) landed, false when a newer read, a
    // forget() or the reads' end overtook it.
    QCoro::Task<bool> readClasses();
    QCoro::Task<bool> readRegister(RegisterSelection selection);

    // The register read last is whole and current: its figures count and it may be saved.
    bool isWhole() const;

private:
    RegisterRepositories m_repositories;
    ReadState<QList<RegisterClassChoice>>* m_classes;
    ReadState<RegisterRead>* m_lines;
};
