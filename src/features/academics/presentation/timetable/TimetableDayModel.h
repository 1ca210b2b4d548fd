#pragma once

#include "features/academics/data/models/TimetableEntryModel.h"

#include <QAbstractListModel>
#include <QList>

// The entries of one weekday, in the server's order, as rows for the directory row delegate: the
// period badge in the circle, the subject with its time label, and teacher and room beneath.
class TimetableDayModel final : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TimetableDayModel)

public:
    explicit TimetableDayModel(QObject* parent = nullptr);

    // Keeps the entries of `entries` whose day is `dayNumber`; the same rows again change nothing.
    void show(const QList<TimetableEntryModel>& entries, int dayNumber);
    const QList<TimetableEntryModel>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<TimetableEntryModel> m_rows;
};
