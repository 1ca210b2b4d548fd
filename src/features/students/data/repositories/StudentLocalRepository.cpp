#include "features/students/data/repositories/StudentLocalRepository.h"

#include "core/storage/database/AppDatabase.h"

StudentLocalRepository::StudentLocalRepository(AppDatabase& database)
    : m_database(database) {}

QCoro::Task<QList<StudentsTableData>> StudentLocalRepository::getAllStudents() {
    return m_database.getAllStudents();
}
