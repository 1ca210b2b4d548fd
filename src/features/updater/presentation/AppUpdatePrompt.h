#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>
#include <functional>

class AppUpdateService;
class QWidget;

// The in-app update flow over a page: check, offer the release in AppUpdateDialog, then open the
// installer's address or remember "Later" for this run.
namespace AppUpdatePrompt {

enum class NoticeKind { info, success, error, accent };
inline constexpr std::chrono::milliseconds defaultNoticeDuration{4000};

// Shows transient feedback over `context`; without one set, the application's snack bar does.
using NoticePresenter = std::function<void(QWidget* context, const QString& text, NoticeKind kind,
                                           std::chrono::milliseconds duration)>;
void setNoticePresenter(NoticePresenter presenter);

// An automatic check shows nothing unless a release is offered, and does not offer again the one
// put off with "Later"; a manual check reports progress and the outcome. Nothing is shown once
// `context` is gone. Never throws.
QCoro::Task<> promptUpdateIfAvailable(AppUpdateService& service, QWidget* context,
                                      bool isManualCheck = false);

// The "Check for Updates" of Settings and About: runs a manual check over `context` with the
// registered update service, without waiting for it. False when no update service is registered.
bool startManualCheck(QWidget* context);

} // namespace AppUpdatePrompt
