#pragma once

#include "core/network/ReadState.h"
#include "features/students/data/models/StudentRemoteModels.h"
#include "features/students/domain/StudentClassChoice.h"
#include "features/students/services/PortalCredentials.h"
#include "features/students/services/StudentRecordWrites.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

class QWidget;
class StudentFormDialog;
class StudentRemoteRepository;

// The students page's sheets and what they send: enrolling, editing, viewing and deleting a
// student, and sending the portal's login to a student or a parent. The sheets open over `page` and
// each outcome is told there in a snack bar; the writes go through the students services.
class StudentRecordActions final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StudentRecordActions)

public:
    StudentRecordActions(StudentRemoteRepository* students, QWidget* page);

    // The enrol sheet's class picker follows `classes`, the page's read of them.
    void showEnrollDialog(const ReadState<QList<StudentClassChoice>>* classes);
    void showEditDialog(const StudentRemoteModel& student);
    void showDetails(const StudentRemoteModel& student);
    // Asks first; a student whose deletion is on its way is not asked about again.
    QCoro::Task<> confirmDelete(StudentRemoteModel student);
    QCoro::Task<> sendCredentials(PortalCredentials::Recipient recipient, QString id);

signals:
    // A write or a dispatch ended, whatever its outcome.
    void writeFinished();
    // The server's students may have changed (a write done, or perhaps done): the list reads again.
    void studentsChanged();

private:
    // Creates (no id) or updates a student from a sheet's body; the sheet stays open and keeps its
    // input on failure.
    QCoro::Task<> runWrite(QPointer<StudentFormDialog> dialog, std::optional<QString> studentId,
                           nlohmann::ordered_json body);
    void snack(const QString& text, bool success) const;

    QWidget* m_page;
    StudentRecordWrites m_writes;
    PortalCredentials m_credentials;
    QSet<QString> m_deleting;
};
