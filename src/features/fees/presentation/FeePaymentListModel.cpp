/*
 * Turns the held payments into row descriptions. A view asks data() for a row and gets the
 * payment's number as plain text or a whole FeeRowContent, built afresh from the payment at each
 * call. setPayments() swaps the full list, so rows are not inserted or removed singly.
 */
#include "features/fees/presentation/FeePaymentListModel.h"

#include "core/utils/DisplayText.h"
#include "features/fees/presentation/FeeRowContent.h"
#include "features/fees/presentation/FeesPageParts.h"
#include "ui/theme/AppTheme.h"

FeePaymentListModel::FeePaymentListModel(QObject* parent)
    : QAbstractListModel(parent) {}

void FeePaymentListModel::setPayments(QList<FeePaymentModel> payments) {
    // The swap has to happen between the two reset calls, so that views give up their old indexes
    // before the rows change.
    beginResetModel();
    m_payments = std::move(payments);
    endResetModel();
}

int FeePaymentListModel::rowCount(const QModelIndex& parent) const {
    // A list's rows have no children, so a valid parent counts none.
    return parent.isValid() ? 0 : static_cast<int>(m_payments.size());
}

QVariant FeePaymentListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_payments.size())
        return {};
    const FeePaymentModel& payment = m_payments.at(index.row());
    if (role == Qt::DisplayRole)
        return payment.paymentNumber;
    if (role != kFeeRowContentRole)
        return {};
    const bool completed = payment.isCompleted();
    const StatusTone state = statusTone(QStringView(payment.status));
    const ThemeColors& theme = AppTheme::current();
    FeeRowContent row;
    row.icon = completed ? QStringLiteral("check_circle") : QStringLiteral("cancel");
    row.accent = state.ink;
    row.title = payment.paymentNumber;
    row.chips = {{payment.paymentMethod.label(), theme.onPrimaryContainer, theme.primaryContainer},
                 feesparts::statusChip(display::statusWords(payment.status), state)};
    row.subtitle = payment.studentName + QStringLiteral(" \u00B7 Invoice: ") + payment.invoiceNumber +
                   QStringLiteral(" \u00B7 Date: ") + feesparts::dateText(payment.paymentDate);
    // Start and length of the name, which opens the subtitle: "Ana Lee" gives {0, 7}.
    row.subtitleFree = {0, payment.studentName.size()};
    // A payment that is not completed passes an invalid QColor, so it names no colour of its own.
    row.figures = {{payment.formattedAmount(), 14, true, completed ? feesparts::kDarkGreen : QColor()}};
    row.buttons = listButtons();
    return QVariant::fromValue(row);
}

QList<FeeRowContent::Button> FeePaymentListModel::listButtons() const {
    return {{kReceiptButton, QStringLiteral("Receipt"), QStringLiteral("receipt"), false}};
}

QList<int> FeePaymentListModel::widestRows() const {
    // Rows are compared by character counts for the title line, the subtitle and the amount. Words
    // that repeat on each row are left out. A number of 8 characters, a method of 4 and a status
    // of 9 count as 21.
    return feerows::longestRows(m_payments.size(), [this](qsizetype row) {
        const FeePaymentModel& payment = m_payments.at(row);
        return std::array<qsizetype, 3>{
            payment.paymentNumber.size() + payment.paymentMethod.label().size() + payment.status.size(),
            payment.studentName.size() + payment.invoiceNumber.size(), feerows::amountLength(payment.amount)};
    });
}
