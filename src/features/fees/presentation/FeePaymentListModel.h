#pragma once

#include "features/fees/data/models/FeePaymentModel.h"
#include "features/fees/presentation/FeeRowContent.h"

#include <QAbstractListModel>
#include <QList>

// The payments tab's rows, in the server's order, each given to FeeRowDelegate as FeeRowContent:
// completed or not, method and status badges, the amount and a "Receipt" button on every row.
class FeePaymentListModel final : public QAbstractListModel, public FeeRowSource {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeePaymentListModel)

public:
    static inline const QString kReceiptButton = QStringLiteral("receipt");

    explicit FeePaymentListModel(QObject* parent = nullptr);

    void setPayments(QList<FeePaymentModel> payments);
    const QList<FeePaymentModel>& payments() const { return m_payments; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QList<int> widestRows() const override;
    QList<FeeRowContent::Button> listButtons() const override;

private:
    QList<FeePaymentModel> m_payments;
};
