#pragma once

#include "ui/widgets/OverlayDialog.h"

#include <QCoro/QCoroTask>
#include <QString>

class QLabel;
class QPushButton;

// A yes-or-no question in the window's overlay sheet: a title, a text, a "no" and a "yes" button.
// Only "yes" answers true; "no", Escape, a click outside and the window going away answer false.
// Ask it from a coroutine, naming the question first (never a temporary inside co_await) and
// checking afterwards that the asker still exists:
//
//     const ConfirmationDialog::Question question{.title = ..., .text = ..., .noLabel = "Cancel",
//                                                 .yesLabel = "Confirm Void", .destructive = true};
//     const bool confirmed = co_await ConfirmationDialog::ask(this, question);
//     if (!self || !confirmed)
//         co_return;
//
// `destructive` paints the yes button red, for actions that cannot be taken back.
class ConfirmationDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfirmationDialog)

public:
    struct Question {
        QString title;
        QString text;
        QString noLabel = QStringLiteral("Cancel");
        QString yesLabel = QStringLiteral("Confirm");
        bool destructive = false;
    };

    static constexpr int kPanelWidth = 460;

    // Opens the question over `anchor`'s window and completes with the answer.
    static QCoro::Task<bool> ask(QWidget* anchor, Question question);
    // The confirmation open over `anchor`'s window, if any (the newest one).
    static ConfirmationDialog* current(QWidget* anchor);

    ConfirmationDialog(QWidget* anchor, const Question& question);

    QString title() const;
    QString text() const;
    QPushButton* noButton() const { return m_no; }
    QPushButton* yesButton() const { return m_yes; }

private:
    QLabel* m_title = nullptr;
    QLabel* m_text = nullptr;
    QPushButton* m_no = nullptr;
    QPushButton* m_yes = nullptr;
};
