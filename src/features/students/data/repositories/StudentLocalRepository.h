#pragma once

#include "core/storage/database/StudentsTable.h"

#include <QCoro/QCoroTask>
#include <QList>

class AppDatabase;

// The students the local store holds, for readers that work without the backend.
class StudentLocalRepository final {
public:
    explicit StudentLocalRepository(AppDatabase& database);

    // Every row not marked deleted, in the store's order; errors of the store reach the caller.
    QCoro::Task<QList<StudentsTableData>> getAllStudents();
    // Whether the store holds every student of `school`: only a pull of its students that read to
    // the end vouches for that (as of that pull).
    QCoro::Task<bool> holdsEveryStudentOf(QString school);

private:
    AppDatabase& m_database;
};
