#include "app/ServiceRegistrations.h"
#include "core/platform/LocalTimeZone.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    pinLocalTimeZone();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvo"));
    QApplication::setApplicationName(QStringLiteral("Orvo Desktop"));
    QApplication::setApplicationVersion(QStringLiteral(ORVO_VERSION));

    configureDependencies();

    QMainWindow window;
    window.resize(1280, 800);
    window.setMinimumSize(1024, 680);
    window.show();

    const int code = QApplication::exec();
    // Services own Qt objects, so they go before the application object does.
    ServiceLocator::instance().reset();
    return code;
}
