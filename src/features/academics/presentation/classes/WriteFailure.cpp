/*
 * Words the red snack bars for academic writes that went wrong; showFailure() turns the exception
 * into text and passes it to showFailureText(), so both show "<action>: <text>" in the same form.
 */
#include "features/academics/presentation/classes/WriteFailure.h"

#include "core/network/FailureMessage.h"
#include "ui/widgets/SnackBar.h"

namespace academicwrites {

void showFailure(QWidget* anchor, const QString& action, std::exception_ptr error) {
    showFailureText(anchor, action, failureMessage(error));
}

void showFailureText(QWidget* anchor, const QString& action, const QString& text) {
    SnackBar::show(anchor, action + QStringLiteral(": ") + text, SnackBar::Kind::Error);
}

void showNotDone(QWidget* anchor, const QString& action) {
    SnackBar::show(anchor, action + QStringLiteral(": the server did not confirm it."),
                   SnackBar::Kind::Error);
}

} // namespace academicwrites
