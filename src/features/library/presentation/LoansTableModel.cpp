/*
 * Answers a table view's questions about a list of loans, two lines to a cell: the display role
 * gives the upper line and the subtitle role the lower one. Further roles tell the delegates which
 * text may be shortened and which ink the status takes. The list is replaced whole through
 * setLoans, and each answer is worked out from it on request, so no derived text is kept that
 * could go stale.
 */
#include "features/library/presentation/LoansTableModel.h"

#include "core/utils/DisplayText.h"
#include "ui/theme/StatusTone.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/TwoLineCellDelegate.h"

#include <QFont>

namespace {
const QString kOverdue = QStringLiteral("OVERDUE");
} // namespace

LoansTableModel::LoansTableModel(QObject* parent)
    : QAbstractTableModel(parent) {}

// The swap has to stay between the two reset calls: views then drop every index into the old rows
// and read the counts again. They lose their selection and current row with it.
void LoansTableModel::setLoans(QList<BookIssue> loans) {
    beginResetModel();
    m_loans = std::move(loans);
    endResetModel();
}

// A valid parent is a cell, and cells of a flat table have no children.
int LoansTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_loans.size());
}

int LoansTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QString LoansTableModel::statusText(const BookIssue& loan) {
    return loan.isOverdue() ? QStringLiteral("OVERDUE (%1d)").arg(loan.daysOverdue()) : loan.status;
}

QVariant LoansTableModel::data(const QModelIndex& index, int role) const {
    // A stale row past the end gets an empty answer here, since at() must not be called out of
    // range. An unknown column falls through to the defaults below.
    if (!index.isValid() || index.row() >= m_loans.size())
        return {};
    const BookIssue& loan = m_loans.at(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case IssueColumn:
            return loan.issueNumber;
        case BorrowerColumn:
            // Without a name the number moves up to this line, and the subtitle role then leaves
            // the second line empty so the number is not shown twice.
            return loan.memberName.isEmpty() ? loan.memberNumber : loan.memberName;
        case TitleColumn:
            return loan.bookTitle;
        case DueDateColumn:
            return display::day(loan.dueDate);
        case ActionColumn:
            return QStringLiteral("Return");
        default:
            return {};
        }
    case TwoLineCellDelegate::SubtitleRole:
        switch (column) {
        case IssueColumn:
            return display::day(loan.issueDate);
        case BorrowerColumn:
            return loan.memberName.isEmpty() ? QVariant() : QVariant(loan.memberNumber);
        case TitleColumn:
            return loan.accessionNumber;
        case DueDateColumn:
            return statusText(loan);
        default:
            return {};
        }
    case PaintedRowDelegate::FreeTextRole:
        // A name gives way as the title does; the member number under it tells the borrower apart.
        return column == TitleColumn || (column == BorrowerColumn && !loan.memberName.isEmpty());
    case Qt::FontRole:
        if (column == DueDateColumn && loan.isOverdue()) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::ForegroundRole:
        if (column == DueDateColumn && loan.isOverdue())
            return statusTone(kOverdue).ink;
        return {};
    case dialogchrome::ChipForegroundRole:
        // Being overdue outranks the stored status: a loan whose status is still "ACTIVE" but is
        // three days late takes the "OVERDUE" ink.
        return column == DueDateColumn ? QVariant(statusTone(loan.isOverdue() ? kOverdue : loan.status).ink)
                                       : QVariant();
    default:
        return {};
    }
}

QVariant LoansTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The order must match the Column enum, because the section number is the index into this
    // list; a section outside it gives an empty string.
    static const QStringList headers = {QStringLiteral("Issue # / Issued"), QStringLiteral("Borrower"),
                                        QStringLiteral("Book Title"), QStringLiteral("Due / Status"),
                                        QStringLiteral("Action")};
    return headers.value(section);
}
