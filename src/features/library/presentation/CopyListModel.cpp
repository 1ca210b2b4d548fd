/*
 * Serves a list of book copies as flat rows, replacing the whole list under a model reset so that
 * attached views drop their old indexes.
 */
#include "features/library/presentation/CopyListModel.h"

CopyListModel::CopyListModel(QObject* parent)
    : QAbstractListModel(parent) {}

void CopyListModel::setCopies(QList<BookCopy> copies) {
    beginResetModel();
    m_copies = std::move(copies);
    endResetModel();
}

int CopyListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_copies.size());
}

QVariant CopyListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_copies.size())
        return {};
    const BookCopy& copy = m_copies.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return copy.bookTitle;
    case DetailRole:
        // The three-argument arg fills the places in one pass, so a code that itself holds %1 is
        // not replaced again.
        return QStringLiteral("Accession: %1 · Barcode: %2 · Shelf: %3")
            .arg(copy.accessionNumber, copy.barcode, copy.shelfCode);
    case StatusRole:
        return copy.status;
    case AvailableRole:
        return copy.isAvailable();
    default:
        return {};
    }
}
