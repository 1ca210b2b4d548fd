#pragma once

#include "features/attendance/domain/AttendanceRegister.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>

// The register's lines. A mark changed through setStatus tells its views about that one line and
// updates the counts in step, so a key redraws only what it changed.
class AttendanceRegisterModel final : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AttendanceRegisterModel)

public:
    enum Role { StatusRole = Qt::UserRole + 1, ListedNumberRole, StudentNameRole };

    explicit AttendanceRegisterModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const QList<AttendanceRowModel>& rows() const { return m_rows; }
    void setRows(QList<AttendanceRowModel> rows);
    // Lines of a register that arrives in pages, after those already shown.
    void appendRows(const QList<AttendanceRowModel>& rows);
    // Nothing when the line already holds `status`.
    void setStatus(int row, const QString& status);
    void markAll(const QString& status);
    // The number column's title, for the numbers the lines show.
    QString numberTitle() const;

    // Lines holding exactly `status`.
    int count(const QString& status) const { return m_counts.value(status); }

signals:
    // The counts of these statuses changed.
    void countsChanged(const QStringList& statuses);

private:
    QList<AttendanceRowModel> m_rows;
    QHash<QString, int> m_counts;
};
