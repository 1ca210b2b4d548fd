/*
 * Puts a question up as an overlay sheet and turns the way it ends into a bool. The coroutine
 * builds and opens the dialog, then suspends until the base class reports a result; the two
 * buttons feed that result through the base's accept and reject.
 */
#include "ui/widgets/ConfirmationDialog.h"

#include "ui/theme/AppTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

QCoro::Task<bool> ConfirmationDialog::ask(QWidget* anchor, Question question) {
    // With no anchor there is no window to cover, so the answer is false at once and no dialog is
    // built.
    if (!anchor)
        co_return false;
    auto* dialog = new ConfirmationDialog(anchor, question);
    dialog->open();
    // A guarded pointer, since the dialog may be destroyed while the coroutine is suspended.
    const QPointer<OverlayDialog> pending = dialog;
    auto waitForTask = OverlayDialog::waitFor(pending);
    const int answer = co_await std::move(waitForTask);
    // Any result other than 1 counts as "no".
    co_return answer == 1;
}

ConfirmationDialog* ConfirmationDialog::current(QWidget* anchor) {
    // The cast gives null when the open dialog is of another kind, just as when there is none.
    return qobject_cast<ConfirmationDialog*>(OverlayDialog::openDialog(anchor));
}

ConfirmationDialog::ConfirmationDialog(QWidget* anchor, const Question& question)
    : OverlayDialog(anchor, kPanelWidth) {
    setObjectName(QStringLiteral("confirmationDialog"));
    const ThemeRole accent = question.destructive ? &ThemeColors::error : &ThemeColors::primary;
    QWidget* header =
        buildHeader(question.destructive ? QStringLiteral("warning_amber") : QStringLiteral("help_outline"),
                    accent, question.title, {}, false);
    // The base builds the title label, so it is found by object name; title() allows for it being
    // absent.
    m_title = header->findChild<QLabel*>(QStringLiteral("dialogTitle"));
    panelLayout()->addWidget(header);

    m_text = new QLabel(question.text, panel());
    m_text->setObjectName(QStringLiteral("confirmationText"));
    // Markup characters in a question, such as "<b>", are shown as typed.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    panelLayout()->addWidget(m_text);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    m_no = new QPushButton(question.noLabel, panel());
    m_no->setObjectName(QStringLiteral("confirmationNo"));
    m_no->setProperty("variant", "text");
    m_yes = new QPushButton(question.yesLabel, panel());
    m_yes->setObjectName(QStringLiteral("confirmationYes"));
    m_yes->setProperty("variant", question.destructive ? "danger" : "filled");
    actions->addWidget(m_no);
    actions->addWidget(m_yes);
    panelLayout()->addLayout(actions);
    connect(m_no, &QPushButton::clicked, this, &OverlayDialog::reject);
    connect(m_yes, &QPushButton::clicked, this, &OverlayDialog::accept);
}

QString ConfirmationDialog::title() const {
    return m_title ? m_title->text() : QString();
}

QString ConfirmationDialog::text() const {
    return m_text->text();
}
