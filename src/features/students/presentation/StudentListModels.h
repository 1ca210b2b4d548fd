/*
 * Declares three flat, read-only list models that own their records and answer the roles a row is
 * drawn from. A list is replaced whole through its setter, and code that acts on a row finds the
 * record again by row number through the const accessor. That accessor returns a reference into
 * the model, good only until the next call of the setter.
 */
#pragma once

#include "features/students/data/models/StudentRemoteModels.h"

#include <QAbstractListModel>
#include <QList>

// The rows of the students page's three lists, each computed as the view asks for it, in the roles
// the directory row delegate draws.
class StudentListModel final : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StudentListModel)

public:
    using QAbstractListModel::QAbstractListModel;

    // Takes the list by value and moves it in, so the caller keeps nothing through which the rows
    // could change without a reset.
    void setStudents(QList<StudentRemoteModel> students);
    const QList<StudentRemoteModel>& students() const { return m_students; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Active when the status, upper-cased, is "ACTIVE".
    static bool countsAsActive(const StudentRemoteModel& student);

private:
    QList<StudentRemoteModel> m_students;
};

class ParentListModel final : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ParentListModel)

public:
    using QAbstractListModel::QAbstractListModel;

    void setParents(QList<ParentRemoteModel> parents);
    const QList<ParentRemoteModel>& parents() const { return m_parents; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<ParentRemoteModel> m_parents;
};

class EnrollmentListModel final : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EnrollmentListModel)

public:
    using QAbstractListModel::QAbstractListModel;

    void setEnrollments(QList<EnrollmentRemoteModel> enrollments);
    const QList<EnrollmentRemoteModel>& enrollments() const { return m_enrollments; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<EnrollmentRemoteModel> m_enrollments;
};
