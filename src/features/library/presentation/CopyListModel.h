#pragma once

#include "features/library/data/models/BookCopy.h"

#include <QAbstractListModel>
#include <QList>

// The catalogue's copies as cards: the title, a line of codes and the status.
class CopyListModel final : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CopyListModel)
public:
    enum Role { DetailRole = Qt::UserRole + 1, StatusRole, AvailableRole };

    explicit CopyListModel(QObject* parent = nullptr);

    void setCopies(QList<BookCopy> copies);

    int rowCount(const QModelIndex& parent = {}) const override;
    // Qt::DisplayRole is the book title.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<BookCopy> m_copies;
};
