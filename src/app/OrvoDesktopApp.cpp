#include "app/OrvoDesktopApp.h"

#include "app/router/AppRoutes.h"
#include "app/router/RouterView.h"
#include "app/window/WindowCloseGuard.h"
#include "ui/theme/AppThemeController.h"
#include "ui/widgets/FramelessWindow.h"

#include <QLocale>

OrvoDesktopApp::OrvoDesktopApp(FramelessWindow& window, ShellFactory shellFactory, QObject* parent)
    : QObject(parent) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    AppThemeController::bindToApplication();
    // Built inside the window: moving a styled tree into it afterwards would style every widget again.
    m_view = new RouterView(
        appRouter(), shellFactory ? std::move(shellFactory) : ShellFactory(&createDesktopShell), &window);
    window.setContent(m_view);
    new WindowCloseGuard(&window);
}
