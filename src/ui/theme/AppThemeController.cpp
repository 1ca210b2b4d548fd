/*
 * Decides whether the application looks light or dark and switches it when the answer changes. The
 * chosen mode wins; in system mode the answer comes from the probe or the desktop. Changes of mode
 * or desktop end in publish(), which compares the new look with the last one and restyles only on
 * a difference. Until bindToApplication() has run, changes are signalled but no theme is applied.
 * The state is shared by the whole process.
 */
#include "ui/theme/AppThemeController.h"

#include "core/di/ServiceLocator.h"
#include "core/platform/DesktopColorScheme.h"
#include "core/storage/SecureStorageService.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeTransition.h"

#include <QCoro/QCoroSignal>
#include <QEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPalette>
#include <QTimer>

Q_LOGGING_CATEGORY(lcTheme, "app.theme")

namespace {
ThemeMode g_mode = ThemeMode::System;
// The look last announced or applied, against which publish() detects a change.
bool g_lastDark = false;
bool g_bound = false;
std::optional<bool> g_capturedDark;
std::function<bool()> g_probe;
std::unique_ptr<DesktopColorScheme> g_source;
bool g_recheckQueued = false;

// Asks the sources in order of trust and takes the first that answers. An unknown scheme falls
// through, as does a GTK name without a dark mark: "Adwaita" alone does not mean light.
bool desktopPrefersDark() {
    if (g_source) {
        switch (g_source->colorScheme()) {
        case ColorScheme::dark:
            return true;
        case ColorScheme::light:
            return false;
        case ColorScheme::unknown:
            break;
        }
    }
    // GTK desktops announce a dark variant in the theme name ("Adwaita:dark").
    const QByteArray gtk = qgetenv("GTK_THEME").toLower();
    if (gtk.endsWith(":dark") || gtk.contains("-dark"))
        return true;
    // Must come before the live palette below, which shows the application's own colours once a
    // theme has been applied.
    if (g_capturedDark)
        return *g_capturedDark;
    if (qGuiApp) {
        const QColor window = QGuiApplication::palette().color(QPalette::Window);
        return window.lightness() < 128;
    }
    return false;
}

// The name is taken by value because the coroutine can outlive the caller's string. Errors end
// here, as setThemeMode() does not wait for the result.
QCoro::Task<> storeMode(QString name) {
    try {
        if (!ServiceLocator::instance().isRegistered<SecureStorageService>())
            co_return;
        auto slTask = sl<SecureStorageService>().saveThemeMode(name);
        co_await std::move(slTask);
    } catch (const std::exception& e) {
        qCDebug(lcTheme) << "Storing the theme mode failed:" << e.what();
    } catch (...) {
        qCDebug(lcTheme) << "Storing the theme mode failed";
    }
}

// Mode and look are compared separately. Going from System on a dark desktop to Dark emits
// themeModeChanged but restyles nothing.
void publish(ThemeMode previous) {
    AppThemeController& n = AppThemeController::notifier();
    if (previous != g_mode)
        emit n.themeModeChanged(g_mode);
    const bool dark = AppThemeController::isDarkMode();
    if (dark == g_lastDark)
        return;
    // Updated before anything is emitted, so a slot that leads back here finds no change and does
    // not restyle again.
    g_lastDark = dark;
    if (!g_bound) {
        emit n.effectiveThemeChanged(dark);
        return;
    }
    // Widgets that restyle themselves do so inside the change, so the fade ends on their new look.
    ThemeTransition::run([&n, dark] {
        // Applied before the signal, so its slots already read the new colours from
        // AppTheme::current().
        AppTheme::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme());
        emit n.effectiveThemeChanged(dark);
    });
}
} // namespace

AppThemeController& AppThemeController::notifier() {
    static AppThemeController* instance = new AppThemeController;
    return *instance;
}

ThemeMode AppThemeController::themeMode() {
    return g_mode;
}

QString AppThemeController::modeName(ThemeMode mode) {
    switch (mode) {
    case ThemeMode::Light:
        return QStringLiteral("light");
    case ThemeMode::Dark:
        return QStringLiteral("dark");
    case ThemeMode::System:
        break;
    }
    return QStringLiteral("system");
}

// Reverses modeName(); any text other than "light" or "dark" counts as System.
ThemeMode AppThemeController::modeFromStored(const QString& stored) {
    if (stored == QLatin1String("light"))
        return ThemeMode::Light;
    if (stored == QLatin1String("dark"))
        return ThemeMode::Dark;
    return ThemeMode::System;
}

QCoro::Task<> AppThemeController::loadSavedThemeMode() {
    try {
        if (!ServiceLocator::instance().isRegistered<SecureStorageService>())
            co_return;
        auto slTask = sl<SecureStorageService>().getThemeMode();
        const std::optional<QString> stored = co_await std::move(slTask);
        if (!stored || stored->isEmpty())
            co_return;
        // Read after the wait, since the mode may have changed while this was suspended.
        const ThemeMode previous = g_mode;
        g_mode = modeFromStored(*stored);
        publish(previous);
    } catch (const std::exception& e) {
        qCDebug(lcTheme) << "Reading the saved theme mode failed:" << e.what();
    } catch (...) {
        qCDebug(lcTheme) << "Reading the saved theme mode failed";
    }
}

void AppThemeController::setThemeMode(ThemeMode mode) {
    const ThemeMode previous = g_mode;
    g_mode = mode;
    publish(previous);
    storeMode(modeName(mode));
}

// Goes by the look on screen: System on a dark desktop becomes Light, and System mode is left.
void AppThemeController::toggleTheme() {
    setThemeMode(isDarkMode() ? ThemeMode::Light : ThemeMode::Dark);
}

bool AppThemeController::isDarkMode() {
    switch (g_mode) {
    case ThemeMode::Dark:
        return true;
    case ThemeMode::Light:
        return false;
    case ThemeMode::System:
        break;
    }
    return platformIsDark();
}

QString AppThemeController::currentThemeLabel() {
    switch (g_mode) {
    case ThemeMode::Dark:
        return QStringLiteral("Dark Theme");
    case ThemeMode::Light:
        return QStringLiteral("Light Theme");
    case ThemeMode::System:
        break;
    }
    return QStringLiteral("System Default (%1)")
        .arg(isDarkMode() ? QStringLiteral("Dark") : QStringLiteral("Light"));
}

QString AppThemeController::currentThemeIconName() {
    switch (g_mode) {
    case ThemeMode::Dark:
        return QStringLiteral("dark_mode");
    case ThemeMode::Light:
        return QStringLiteral("light_mode");
    case ThemeMode::System:
        break;
    }
    return QStringLiteral("brightness_auto");
}

QIcon AppThemeController::currentThemeIcon(const ThemedColour& color) {
    const AppIcons::Style style =
        g_mode == ThemeMode::System ? AppIcons::Style::Filled : AppIcons::Style::Outlined;
    return AppIcons::icon(currentThemeIconName(), color, style);
}

// A probe replaces the whole desktop lookup, not just one step of it.
bool AppThemeController::platformIsDark() {
    return g_probe ? g_probe() : desktopPrefersDark();
}

void AppThemeController::capturePlatformBrightness() {
    if (!qGuiApp || g_capturedDark)
        return;
    g_capturedDark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

void AppThemeController::setPlatformBrightnessProbe(std::function<bool()> probe) {
    g_probe = std::move(probe);
}

// Checks at once after connecting, since the source may already know its scheme and send no signal
// for it.
void AppThemeController::setDesktopColorScheme(std::unique_ptr<DesktopColorScheme> source) {
    g_source = std::move(source);
    if (!g_source)
        return;
    QObject::connect(g_source.get(), &DesktopColorScheme::colorSchemeChanged, &notifier(),
                     [] { platformBrightnessChanged(); });
    platformBrightnessChanged();
}

QCoro::Task<> AppThemeController::awaitDesktopColorScheme(std::chrono::milliseconds timeout) {
    if (!g_source || g_source->isSettled())
        co_return;
    auto qCoroTask = qCoro(g_source.get(), &DesktopColorScheme::settled, timeout);
    co_await std::move(qCoroTask);
}

// Passing the current mode as the previous one leaves only the look to compare, so a fixed Light
// or Dark mode ignores the desktop.
void AppThemeController::platformBrightnessChanged() {
    publish(g_mode);
}

bool AppThemeController::eventFilter(QObject* watched, QEvent* event) {
    // Every window hears of a platform theme change; one re-check serves them all.
    if (event->type() == QEvent::ThemeChange && !g_recheckQueued) {
        g_recheckQueued = true;
        QTimer::singleShot(0, this, [] {
            // Cleared first, so a theme change that arrives during the check can queue another.
            g_recheckQueued = false;
            if (g_source)
                g_source->refresh();
            platformBrightnessChanged();
        });
    }
    return QObject::eventFilter(watched, event);
}

// The desktop's brightness is captured before the first apply() replaces the palette it is read
// from. This first theme appears without a fade or a signal.
void AppThemeController::bindToApplication() {
    capturePlatformBrightness();
    if (!g_bound && qGuiApp)
        qGuiApp->installEventFilter(&notifier());
    g_bound = true;
    g_lastDark = isDarkMode();
    AppTheme::apply(g_lastDark ? AppTheme::darkTheme() : AppTheme::lightTheme());
}

void AppThemeController::resetForTests() {
    g_mode = ThemeMode::System;
    if (g_bound && qGuiApp)
        qGuiApp->removeEventFilter(&notifier());
    g_bound = false;
    g_source.reset();
    g_probe = {};
    // Comes last, because the answer depends on the source and probe cleared above.
    g_lastDark = platformIsDark();
}
