#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>

// A list of records, any of which can be marked busy while a write on it runs; marking one repaints
// only its rows, through the subclass's busy role. A record is known by its id, or by what the
// subclass's busyKey says (ids of different kinds of record may be equal).
template <typename Row> class BusyRowsModel : public QAbstractListModel {
    Q_DISABLE_COPY_MOVE(BusyRowsModel)

public:
    void setBusy(const Row& record, bool busy) {
        const QString key = busyKey(record);
        if (busy == m_busy.contains(key))
            return;
        if (busy)
            m_busy.insert(key);
        else
            m_busy.remove(key);
        for (int row = 0; row < m_rows.size(); ++row) {
            if (busyKey(m_rows.at(row)) == key)
                emit dataChanged(index(row), index(row), {m_busyRole});
        }
    }
    bool isBusy(const Row& record) const { return m_busy.contains(busyKey(record)); }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }

protected:
    BusyRowsModel(int busyRole, QObject* parent)
        : QAbstractListModel(parent)
        , m_busyRole(busyRole) {}

    virtual QString busyKey(const Row& record) const { return record.id; }

    const QList<Row>& rows() const { return m_rows; }
    void resetRows(QList<Row> rows) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    // The record shown at `index`; null outside the list.
    const Row* rowAt(const QModelIndex& index) const {
        return index.isValid() && index.row() < m_rows.size() ? &m_rows.at(index.row()) : nullptr;
    }

private:
    QList<Row> m_rows;
    QSet<QString> m_busy;
    int m_busyRole;
};
