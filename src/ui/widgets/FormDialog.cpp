/*
 * Wraps a form in a titled panel with Cancel and a confirm button, and carries its submission from
 * click to result. confirm() filters the request, runSubmit() awaits the page's task, and
 * setSubmitting() locks the dialog meanwhile. Success closes the dialog; any other outcome leaves
 * it open for another try and emits submitFailed().
 */
#include "ui/widgets/FormDialog.h"

#include "core/network/FailureMessage.h"
#include "core/network/WriteInFlight.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/ProgressRing.h"
#include "ui/widgets/SnackBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

FormDialog::FormDialog(QWidget* anchor, const QString& title, QWidget* content, const QString& confirmText,
                       int width)
    : OverlayDialog(anchor, width)
    , m_content(content) {
    setDismissOnOutsideClick(false);
    m_title = new QLabel(title, panel());
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    m_title->setProperty("role", "title");
    m_title->setWordWrap(true);
    panelLayout()->addWidget(m_title);
    content->setParent(panel());
    panelLayout()->addWidget(content, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ring = new ProgressRing(18, &ThemeColors::primary, panel());
    m_ring->hide();
    buttons->addWidget(m_ring);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), panel());
    m_cancel->setProperty("variant", "text");
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &OverlayDialog::reject);
    buttons->addWidget(m_cancel);
    m_confirm = new QPushButton(confirmText, panel());
    m_confirm->setProperty("variant", "filled");
    m_confirm->setDefault(true);
    connect(m_confirm, &QPushButton::clicked, this, &FormDialog::confirm);
    buttons->addWidget(m_confirm);
    panelLayout()->addLayout(buttons);
}

void FormDialog::confirm() {
    // A second confirm during a send is ignored here, so one submission runs at a time. A
    // validator that refuses ends the attempt without submitFailed().
    if (m_submitting || isFinished() || !m_submit)
        return;
    if (m_validator && !m_validator())
        return;
    runSubmit();
}

QCoro::Task<> FormDialog::runSubmit() {
    // The dialog may be deleted while the task is awaited, so this pointer is tested before any
    // member is touched again.
    const QPointer<FormDialog> self(this);
    // Named to the user as the form is: its title.
    const WriteInFlight sending(QStringLiteral("\"%1\"").arg(m_title->text()), this);
    setSubmitting(true);
    bool confirmed = false;
    QString failure;
    try {
        // The call stands inside the try, so an exception thrown before the task exists is
        // reported like one thrown while it is awaited.
        QCoro::Task<bool> task = m_submit();
        confirmed = co_await std::move(task);
    } catch (const std::exception& error) {
        failure = failureMessage(error);
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    if (!self || isFinished())
        co_return;
    setSubmitting(false);
    if (confirmed) {
        accept();
        co_return;
    }
    // A task that returns false without throwing shows no message here; only the signal tells of
    // it.
    if (!failure.isEmpty())
        SnackBar::show(this, failure, SnackBar::Kind::Error);
    emit submitFailed();
}

void FormDialog::setSubmitting(bool submitting) {
    m_submitting = submitting;
    m_confirm->setEnabled(!submitting);
    m_cancel->setEnabled(!submitting);
    m_ring->setVisible(submitting);
}

void FormDialog::keyPressEvent(QKeyEvent* event) {
    // Accepted without reaching the base class, so Escape cannot act on the dialog during a send,
    // just as Cancel is disabled then.
    if (m_submitting && event->key() == Qt::Key_Escape)
        return event->accept();
    OverlayDialog::keyPressEvent(event);
}
