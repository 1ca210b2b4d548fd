#pragma once

#include "core/network/IntentKey.h"
#include "ui/widgets/OverlayDialog.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>

class ProgressRing;
class QLabel;
class QPushButton;

// A form that writes: a title, the caller's content widget, then "Cancel" and a confirm button.
//
//   auto* dialog = new FormDialog(page, "New Period", form, "Save Period");
//   dialog->setValidator([form] { return form->isComplete(); });   // optional
//   dialog->setSubmit([page, form] { return page->createPeriod(form->values()); });
//   dialog->open();
//
// Pressing confirm runs the validator (false: nothing is sent, the dialog stays) and then the
// submit callback, whose task answers true when the server confirmed the write. While that task
// runs the confirm button is disabled and busy and Escape does nothing, so a second press sends
// nothing. True closes the dialog (accepted); false keeps it open with everything typed, and the
// callback says why (its own red snack bar). A failure thrown out of the callback counts as false
// and its text is shown in a red snack bar. A click outside never dismisses the form.
//
// The callback must not be a capturing lambda coroutine (its captures would die while it waits):
// let a plain lambda call a member or free coroutine that takes its arguments by value.
class FormDialog : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FormDialog)

public:
    using Submit = std::function<QCoro::Task<bool>()>;
    using Validator = std::function<bool()>;

    static constexpr int kDefaultWidth = 480;

    // Takes `content` into the sheet, between the title and the buttons.
    FormDialog(QWidget* anchor, const QString& title, QWidget* content,
               const QString& confirmText = QStringLiteral("Save"), int width = kDefaultWidth);

    void setSubmit(Submit submit) { m_submit = std::move(submit); }
    void setValidator(Validator validator) { m_validator = std::move(validator); }

    QWidget* content() const { return m_content; }
    QLabel* titleLabel() const { return m_title; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }
    bool isSubmitting() const { return m_submitting; }
    // The idempotency key of what the form sends: kept across presses while an outcome is in doubt.
    IntentKey& intentKey() { return m_intentKey; }

    // What a press of the confirm button does.
    void confirm();

signals:
    // The submit callback answered false or failed; the dialog stays open.
    void submitFailed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QCoro::Task<> runSubmit();
    void setSubmitting(bool submitting);

    Submit m_submit;
    Validator m_validator;
    QWidget* m_content = nullptr;
    QLabel* m_title = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_confirm = nullptr;
    ProgressRing* m_ring = nullptr;
    bool m_submitting = false;
    IntentKey m_intentKey;
};
