/*
 * Builds the dialog that takes a payment for one library fine or waives it, and turns what was
 * typed into a FineWrite. The constructor creates only the fields of the chosen kind, so the
 * payment fields stay null in a waiver and the reason field stays null in a payment. confirm()
 * checks the entries, attaches an idempotency key, makes the dialog busy and emits confirmed; it
 * neither sends the write nor closes the dialog. The receiver ends the busy state, either by
 * closing the dialog or with setBusy(false) and an error text.
 */
#include "features/library/presentation/FineWriteDialog.h"

#include "core/utils/DisplayText.h"
#include "features/library/presentation/FineListModel.h"
#include "features/library/presentation/LibraryPalette.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/ProgressRing.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace dialogchrome;

namespace {
// Serves both as the data of the first payment method and as the fallback in confirm() when the
// box yields no method.
const QString kCash = QStringLiteral("CASH");

QLineEdit* labelledField(QVBoxLayout* column, const QString& label, QWidget* sheet) {
    column->addWidget(textLabel(label, sheet, -1, 600));
    auto* field = new QLineEdit(sheet);
    column->addWidget(field);
    return field;
}
} // namespace

FineWriteDialog::FineWriteDialog(QWidget* anchor, LibraryFine fine, FineWrite::Kind kind)
    : OverlayDialog(anchor, 440)
    , m_fine(std::move(fine))
    , m_kind(kind) {
    const bool pay = kind == FineWrite::Kind::Pay;
    const QString amount = display::money(m_fine.payableAmount);
    // The fields hold typed text: a stray click outside must not throw it away.
    setDismissOnOutsideClick(false);
    QWidget* sheet = panel();
    QVBoxLayout* column = panelLayout();
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(kGap);

    m_title = textLabel(pay ? QStringLiteral("Collect Payment: ") + fineTitle(m_fine)
                            : QStringLiteral("Waive ") + fineTitle(m_fine),
                        sheet, 3, 700);
    column->addWidget(m_title);
    m_summary =
        textLabel(pay ? QStringLiteral("Member: %1 · Balance: %2").arg(m_fine.memberNumber, amount)
                      : QStringLiteral("Waiving full amount: %1 for %2.").arg(amount, m_fine.memberNumber),
                  sheet, 0, 400, true);
    m_summary->setWordWrap(true);
    column->addWidget(m_summary);

    if (pay) {
        m_amount = labelledField(column, QStringLiteral("Amount (PKR)"), sheet);
        // Starts at the full payable amount. confirm() parses the text again, so an edited amount
        // is the one that is sent.
        m_amount->setText(m_fine.payableAmount.format(2));
        m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        column->addWidget(textLabel(QStringLiteral("Payment Method"), sheet, -1, 600));
        m_method = new ChoiceBox(sheet);
        m_method->addItem(QStringLiteral("Cash"), kCash);
        m_method->addItem(QStringLiteral("Bank Transfer"), QStringLiteral("BANK_TRANSFER"));
        m_method->addItem(QStringLiteral("Online / POS"), QStringLiteral("ONLINE"));
        column->addWidget(m_method);
        m_reference = labelledField(column, QStringLiteral("Reference Number (Optional)"), sheet);
    } else {
        m_reason = labelledField(column, QStringLiteral("Reason for Waiver (Required)"), sheet);
    }

    m_error = textLabel(QString(), sheet);
    m_error->setWordWrap(true);
    themedstyle::set(m_error, [](const ThemeColors& theme) {
        return QStringLiteral("color: %1;").arg(AppTheme::css(theme.error));
    });
    m_error->hide();
    column->addWidget(m_error);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), sheet);
    // An auto-default button takes over Enter while it has the focus; with this off, Confirm stays
    // the button that Enter presses.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &OverlayDialog::reject);
    buttons->addWidget(m_cancel);
    m_confirm =
        new QPushButton(pay ? QStringLiteral("Confirm Payment") : QStringLiteral("Confirm Waiver"), sheet);
    m_confirm->setDefault(true);
    themedstyle::set(m_confirm, [pay](const ThemeColors& theme) {
        return QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                              " border-radius: 6px; padding: 6px 14px 6px 30px; font-weight: 600; }"
                              "QPushButton:disabled { background: %2; }")
            .arg(AppTheme::css(pay ? librarypalette::kGreen : librarypalette::kAmber),
                 AppTheme::css(theme.textMuted));
    });
    // The ring is a child of the button and is placed by hand, outside any layout. At x = 10 and
    // 14 wide it ends at 24, inside the 30 px left padding of the style above, so it does not
    // cover the text; change these numbers together.
    m_ring = new ProgressRing(14, ThemedColour::fixed(Qt::white), m_confirm);
    m_ring->move(10, 8);
    m_ring->hide();
    connect(m_confirm, &QPushButton::clicked, this, &FineWriteDialog::confirm);
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);
    (pay ? m_amount : m_reason)->setFocus();
}

// Going busy also hides the error of the previous attempt. Leaving the busy state does not touch
// the error label, so showError may come before or after setBusy(false).
void FineWriteDialog::setBusy(bool busy) {
    m_busy = busy;
    m_confirm->setEnabled(!busy);
    m_cancel->setEnabled(!busy);
    m_ring->setVisible(busy);
    if (busy)
        m_error->hide();
}

void FineWriteDialog::showError(const QString& text) {
    m_error->setText(text);
    m_error->show();
}

void FineWriteDialog::confirm() {
    if (m_busy)
        return;
    FineWrite write;
    write.kind = m_kind;
    write.fineId = m_fine.id;
    if (m_kind == FineWrite::Kind::Pay) {
        // Text that is no amount, zero and negative amounts all end here, before a key is made or
        // the dialog turns busy.
        const std::optional<Money> amount = Money::parse(m_amount->text());
        if (!amount || !amount->isPositive())
            return;
        write.amount = *amount;
        const QString method = m_method->currentData().toString();
        write.paymentMethod = method.isEmpty() ? kCash : method;
        write.reference = m_reference->text();
        // The key is built from the parsed amount, not from the typed text, so two spellings of
        // one amount count as the same entries.
        write.idempotencyKey =
            m_intentKey.keyFor({write.amount.toAmountString(), write.paymentMethod, write.reference});
    } else {
        if (m_reason->text().trimmed().isEmpty())
            return;
        write.amount = m_fine.payableAmount;
        write.reason = m_reason->text();
        write.idempotencyKey = m_intentKey.keyFor({write.reason});
    }
    // Busy must be set before the signal: a directly connected receiver may call setBusy(false)
    // before emit returns, and setting busy afterwards would lock the dialog for good.
    setBusy(true);
    emit confirmed(write);
}
