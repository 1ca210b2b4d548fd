#include "features/academics/presentation/classes/WriteFailure.h"

#include "core/network/NetworkErrorHandler.h"
#include "ui/widgets/SnackBar.h"

namespace academicwrites {

void showFailure(QWidget* anchor, const QString& action, std::exception_ptr error) {
    SnackBar::show(anchor, action + QStringLiteral(": ") + NetworkErrorHandler().handle(error).message,
                   SnackBar::Kind::Error);
}

void showNotDone(QWidget* anchor, const QString& action) {
    SnackBar::show(anchor, action + QStringLiteral(": the server did not confirm it."),
                   SnackBar::Kind::Error);
}

} // namespace academicwrites
