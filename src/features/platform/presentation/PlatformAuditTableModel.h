#pragma once

#include "features/reports/data/models/PlatformAuditItem.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>

// Audit entries as table rows: a coloured action chip, the actor with the school under it, the
// object and the relative time in small grey type.
class PlatformAuditTableModel final : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlatformAuditTableModel)

public:
    enum Column { ActionColumn, ActorColumn, ObjectColumn, TimeColumn, ColumnCount };
    enum class RowClass { Security, Payment, Other };

    explicit PlatformAuditTableModel(QObject* parent = nullptr);

    void setLogs(QList<PlatformAuditItem> logs);
    const QList<PlatformAuditItem>& logs() const { return m_logs; }

    // Security when the module is "SECURITY" or the action holds "LOGIN", else payment when the
    // action holds "PAYMENT"; letter case counts.
    static RowClass rowClass(const PlatformAuditItem& item);
    // A class's chip in the current theme: security in the primary colour, payments in the success
    // colour, the rest in the secondary text colour, each on a light tint of itself.
    static QColor chipForeground(RowClass rowClass);
    static QColor chipBackground(RowClass rowClass);
    // The user's name, or the e-mail address when the name is empty.
    static QString actor(const PlatformAuditItem& item);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<PlatformAuditItem> m_logs;
};
