// The application as its own executable starts it (linked against the ui library alone, as the
// application is), left at its main window's first expose; bench_startup times it.

#include "FirstExpose.h"
#include "app/ServiceRegistrations.h"
#include "app/Startup.h"
#include "core/platform/LocalTimeZone.h"
#include "core/platform/PortalColorScheme.h"
#include "ui/theme/AppThemeController.h"

#include <QApplication>

int main(int argc, char** argv) {
    pinLocalTimeZone();
    QApplication app(argc, argv);
    FirstExpose firstExpose;
    app.installEventFilter(&firstExpose);
    AppThemeController::capturePlatformBrightness();
    AppThemeController::setDesktopColorScheme(std::make_unique<PortalColorScheme>());
    QApplication::setOrganizationName(QStringLiteral("Orvo"));
    QApplication::setApplicationName(QStringLiteral("Orvo Desktop"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    configureDependencies();
    runStartSequence();
    return QApplication::exec();
}
