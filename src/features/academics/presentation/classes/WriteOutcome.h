#pragma once

#include "features/academics/presentation/ClassesPage.h"
#include "features/academics/presentation/classes/WriteFailure.h"
#include "ui/widgets/SnackBar.h"

#include <QCoro/QCoroTask>
#include <QPointer>

namespace academicwrites {

// Awaits a write that answers true when the server confirmed it, sent from `anchor` (a dialog or a
// tab), and reports it: a failure, or a write the server did not confirm, shows red over `anchor`
// and answers false; a confirmed one shows `success` and reloads the page once (true).
inline QCoro::Task<bool> finishWrite(QPointer<QWidget> anchor, QPointer<ClassesPage> page,
                                     QCoro::Task<bool> writing, QString action, QString success) {
    try {
        const bool done = co_await writing;
        if (!anchor || !page)
            co_return false;
        if (!done) {
            showNotDone(anchor, action);
            co_return false;
        }
    } catch (...) {
        if (anchor)
            showFailure(anchor, action, std::current_exception());
        co_return false;
    }
    SnackBar::show(page, success, SnackBar::Kind::Success);
    page->loadBackendData();
    co_return true;
}

} // namespace academicwrites
