#include "app/OrvoDesktopApp.h"

#include "app/router/AppRoutes.h"
#include "app/router/RouterView.h"
#include "ui/theme/AppThemeController.h"
#include "ui/widgets/FramelessWindow.h"

#include <QLocale>

OrvoDesktopApp::OrvoDesktopApp(FramelessWindow& window, ShellFactory shellFactory, QObject* parent)
    : QObject(parent) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    AppThemeController::bindToApplication();
    m_view = new RouterView(appRouter(),
                            shellFactory ? std::move(shellFactory) : ShellFactory(&createDesktopShell));
    window.setContent(m_view);
}
