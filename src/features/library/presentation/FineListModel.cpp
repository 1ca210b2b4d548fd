/*
 * Keeps the pending fines out of a given list and serves each as a card's texts and a busy flag.
 * Rows count the filtered list, so a row from a click must be looked up with fine() and not in the
 * list passed in. Busy fines are kept by id, apart from the rows, so the flags outlast a call to
 * setFines and change only when setBusyFines replaces the set.
 */
#include "features/library/presentation/FineListModel.h"

#include "core/utils/Bracketed.h"
#include "core/utils/DisplayText.h"

#include <algorithm>
#include <iterator>

QString fineTitle(const LibraryFine& fine) {
    return display::recordId(u"Fine #", fine.fineNumber);
}

FineListModel::FineListModel(QObject* parent)
    : QAbstractListModel(parent) {}

void FineListModel::setFines(const QList<LibraryFine>& fines) {
    beginResetModel();
    m_fines.clear();
    std::copy_if(fines.cbegin(), fines.cend(), std::back_inserter(m_fines),
                 [](const LibraryFine& fine) { return fine.isPending(); });
    endResetModel();
}

void FineListModel::setBusyFines(QSet<QString> fineIds) {
    m_busy = std::move(fineIds);
    // An empty list has no first or last index to report; the set is still stored and applies once
    // fines are set.
    if (!m_fines.isEmpty())
        emit dataChanged(index(0), index(static_cast<int>(m_fines.size()) - 1), {BusyRole});
}

int FineListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_fines.size());
}

QVariant FineListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_fines.size())
        return {};
    const LibraryFine& fine = m_fines.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // Gives "Fine #17 · Muhammad Abdullah (MEM-003)", or "Fine #17 · Member MEM-003" when the
        // name is empty. The three roles below give the same parts singly for the card's two-line
        // title.
        return fineTitle(fine) + QStringLiteral(" · ") +
               (fine.memberName.isEmpty() ? QStringLiteral("Member ") + fine.memberNumber
                                          : bracketed(fine.memberName, fine.memberNumber));
    case FineNumberRole:
        return fineTitle(fine);
    case MemberNameRole:
        return fine.memberName;
    case MemberNumberRole:
        return fine.memberNumber;
    case DetailRole: {
        // A reason the server did not give is not made up: the line then names the type alone.
        const QString type = QStringLiteral("Type: ") + display::statusWords(fine.fineType);
        // Trimming makes a reason of blanks count as none.
        const QString reason = fine.reason.value_or(QString()).trimmed();
        return reason.isEmpty() ? type : type + QStringLiteral(" · Reason: ") + reason;
    }
    case AmountRole:
        return display::money(fine.payableAmount);
    case StatusRole:
        return display::statusWords(fine.status);
    case BusyRole:
        return m_busy.contains(fine.id);
    default:
        return {};
    }
}
