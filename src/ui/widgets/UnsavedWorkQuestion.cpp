/*
 * Turns a list of unsaved edits into one yes-or-no question and hands the answer back from a
 * coroutine. Two of the functions only gather the edits, from one holder or from a whole window;
 * both then await the overload that takes a list, where an empty list answers true without a
 * dialog.
 */
#include "ui/widgets/UnsavedWorkQuestion.h"

#include "core/utils/UnsavedWork.h"
#include "ui/widgets/ConfirmationDialog.h"

#include <QWidget>

namespace unsavedwork {

QCoro::Task<bool> mayDiscard(QWidget* anchor, QStringList edits, QString action) {
    if (edits.isEmpty())
        co_return true;
    // For the edit "the typed marks" and the action "Opening Dashboard" it reads "Not saved yet:
    // the typed marks. Opening Dashboard discards them." Both values go in by one arg() call, so a
    // "%2" inside an edit stays as typed.
    const ConfirmationDialog::Question question{.title = QStringLiteral("Discard unsaved changes?"),
                                                .text = QStringLiteral("Not saved yet: %1. %2 discards them.")
                                                            .arg(edits.join(QStringLiteral("; ")), action),
                                                .noLabel = QStringLiteral("Keep editing"),
                                                .yesLabel = QStringLiteral("Discard changes"),
                                                .destructive = true};
    auto askTask = ConfirmationDialog::ask(anchor, question);
    const bool discard = co_await std::move(askTask);
    co_return discard;
}

QCoro::Task<bool> mayDiscard(QWidget* anchor, const UnsavedWork& work, QString action) {
    // `work` is read before the question is asked: the page may be gone once it is answered.
    QStringList edits;
    if (work.isModified())
        edits << work.unsavedEdits();
    auto mayDiscardTask = mayDiscard(anchor, std::move(edits), std::move(action));
    const bool discard = co_await std::move(mayDiscardTask);
    co_return discard;
}

QCoro::Task<bool> mayDiscardAll(QWidget* anchor, QString action) {
    QStringList edits = UnsavedWork::heldUnder(anchor ? anchor->window() : nullptr);
    auto mayDiscardTask = mayDiscard(anchor, std::move(edits), std::move(action));
    const bool discard = co_await std::move(mayDiscardTask);
    co_return discard;
}

} // namespace unsavedwork
