/*
 * Forwards both questions to the database and hands back its tasks, keeping no rows of its own.
 */
#include "features/students/data/repositories/StudentLocalRepository.h"

#include "core/storage/database/AppDatabase.h"

StudentLocalRepository::StudentLocalRepository(AppDatabase& database)
    : m_database(database) {}

QCoro::Task<QList<StudentsTableData>> StudentLocalRepository::getAllStudents() {
    return m_database.getAllStudents();
}

// The pull is looked up by school and by the students table's name.
QCoro::Task<bool> StudentLocalRepository::holdsEveryStudentOf(QString school) {
    return m_database.hasPulledWhole(std::move(school),
                                     QString::fromUtf8(TableSchema<StudentsTableData>::tableName));
}
