#pragma once

#include "features/academics/presentation/ClassesPage.h"
#include "features/academics/presentation/classes/WriteFailure.h"
#include "ui/widgets/FormDialog.h"
#include "ui/widgets/SnackBar.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <optional>

namespace academicwrites {

// Awaits a create sent from a dialog and reports it: a failure, or a create the server did not
// confirm, shows red and keeps the dialog open (false); a confirmed one shows `success` and reloads
// the page once (true). A create whose outcome is in doubt reloads the page too, and keeps the
// dialog's key for the same entries.
template <typename Record>
QCoro::Task<bool> finishCreate(QPointer<FormDialog> dialog, QPointer<ClassesPage> page,
                               QCoro::Task<std::optional<Record>> creating, QString action, QString success) {
    try {
        const std::optional<Record> created = co_await creating;
        if (!dialog || !page)
            co_return false;
        if (!created) {
            showNotDone(dialog, action);
            co_return false;
        }
    } catch (...) {
        const WriteFailure outcome = writeFailureOf(std::current_exception());
        if (dialog) {
            dialog->intentKey().settle(outcome.result);
            showFailureText(dialog, action, outcome.failure.message);
        }
        if (page && outcome.result == WriteResult::inDoubt)
            page->loadBackendData();
        co_return false;
    }
    SnackBar::show(page, success, SnackBar::Kind::Success);
    page->loadBackendData();
    co_return true;
}

} // namespace academicwrites
