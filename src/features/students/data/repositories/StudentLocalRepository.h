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

private:
    AppDatabase& m_database;
};
