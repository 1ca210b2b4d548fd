#pragma once

#include <QCoro/QCoroTask>

class AppUpdateService;
class QWidget;

// The in-app update flow over a page: check, offer the release in AppUpdateDialog, then open the
// installer's address or remember "Later" for this run.
namespace AppUpdatePrompt {

// An automatic check shows nothing unless a release is offered, and does not offer again the one
// put off with "Later"; a manual check reports progress and the outcome in snack bars. Nothing is
// shown once `context` is gone. Never throws.
QCoro::Task<> promptUpdateIfAvailable(AppUpdateService& service, QWidget* context, bool isManualCheck = false);

} // namespace AppUpdatePrompt
