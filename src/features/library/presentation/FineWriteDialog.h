#pragma once

#include "core/network/IntentKey.h"
#include "core/utils/Money.h"
#include "features/library/data/models/LibraryFine.h"
#include "ui/widgets/OverlayDialog.h"

class ProgressRing;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What a confirmed pay or waive dialog asks the server to record.
struct FineWrite {
    enum class Kind { Pay, Waive };
    Kind kind = Kind::Pay;
    QString fineId;
    Money amount;
    QString paymentMethod; // Pay only
    QString reference;     // Pay only, as typed
    QString reason;        // Waive only, as typed
    QString idempotencyKey;
};

// The pay or waive dialog of one fine, with fields of its own. Confirming checks the entries and
// reports them; the dialog stays open, busy, until its owner closes it on success or shows the
// error. A retry with unchanged entries carries the same idempotency key, so the server records
// one payment however often the librarian retries; changed entries get a new key.
class FineWriteDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FineWriteDialog)
public:
    FineWriteDialog(QWidget* anchor, LibraryFine fine, FineWrite::Kind kind);

    const LibraryFine& fine() const { return m_fine; }
    FineWrite::Kind kind() const { return m_kind; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* summaryLabel() const { return m_summary; }
    QLineEdit* amountField() const { return m_amount; }
    QComboBox* methodBox() const { return m_method; }
    QLineEdit* referenceField() const { return m_reference; }
    QLineEdit* reasonField() const { return m_reason; }
    QPushButton* confirmButton() const { return m_confirm; }
    QLabel* errorLabel() const { return m_error; }
    bool isBusy() const { return m_busy; }

    void setBusy(bool busy);
    void showError(const QString& text);
    // A refused write frees the entries for a corrected attempt under a new key; in doubt, the same
    // entries keep theirs.
    void settleKey(WriteResult result) { m_intentKey.settle(result); }

signals:
    void confirmed(const FineWrite& write);

private:
    void confirm();

    LibraryFine m_fine;
    FineWrite::Kind m_kind;
    QLabel* m_title = nullptr;
    QLabel* m_summary = nullptr;
    QLineEdit* m_amount = nullptr;
    QComboBox* m_method = nullptr;
    QLineEdit* m_reference = nullptr;
    QLineEdit* m_reason = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_confirm = nullptr;
    ProgressRing* m_ring = nullptr;
    bool m_busy = false;
    IntentKey m_intentKey;
};
