#pragma once

#include <QString>
#include <exception>

class QWidget;

namespace academicwrites {

// Shows "<action>: <the failure's text>" in a red snack bar over `anchor`'s window.
void showFailure(QWidget* anchor, const QString& action, std::exception_ptr error);
void showFailureText(QWidget* anchor, const QString& action, const QString& text);
// Shows "<action>: the server did not confirm it." in a red snack bar: a write answered without
// the expected success.
void showNotDone(QWidget* anchor, const QString& action);

} // namespace academicwrites
