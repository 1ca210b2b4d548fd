#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QIcon>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

class DesktopColorScheme;
class ThemedColour;

enum class ThemeMode { System, Light, Dark };

// The process-wide theme mode ("system" at start), restored from and stored in secure storage.
// All operations are static; notifier() carries the change signals for whatever shows the theme.
class AppThemeController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppThemeController)

public:
    static AppThemeController& notifier();

    static ThemeMode themeMode();
    static QCoro::Task<> loadSavedThemeMode();
    // Takes effect at once; the store write runs in the background and its failure is ignored.
    static void setThemeMode(ThemeMode mode);
    static void toggleTheme();
    static bool isDarkMode();
    static QString currentThemeLabel();
    static QString currentThemeIconName(); // Material glyph name
    static QIcon currentThemeIcon(const ThemedColour& color);

    static QString modeName(ThemeMode mode); // "system" | "light" | "dark"
    static ThemeMode modeFromStored(const QString& stored);

    // Whether the desktop prefers a dark look: the desktop's colour scheme source when it has an
    // answer, else GTK_THEME or the platform palette read before the application paints its own.
    // Tests can replace all of it with a probe.
    static bool platformIsDark();
    static void capturePlatformBrightness();
    static void setPlatformBrightnessProbe(std::function<bool()> probe);

    // The desktop's colour scheme, followed while the application runs (owned from here on).
    static void setDesktopColorScheme(std::unique_ptr<DesktopColorScheme> source);
    // Waits for the source's first answer, at most `timeout`, so the first frame already matches.
    static QCoro::Task<> awaitDesktopColorScheme(std::chrono::milliseconds timeout);
    // The desktop's brightness may have changed: in the system mode the effective theme follows.
    static void platformBrightnessChanged();

    // Applies the effective theme (light or dark) to the application now and on every change.
    static void bindToApplication();

    // Back to "system" and unbound from the application, without storing; for tests.
    static void resetForTests();

signals:
    void themeModeChanged(ThemeMode mode);
    void effectiveThemeChanged(bool dark);

protected:
    // The platform's own theme change: ask the desktop again.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppThemeController() = default;
};
