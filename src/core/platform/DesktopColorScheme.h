#pragma once

#include <QObject>

// The desktop's light or dark preference. `unknown` covers "no preference" and a desktop that does
// not say; the theme then falls back to what the platform palette suggests.
enum class ColorScheme { unknown, light, dark };

// A source of the desktop's colour scheme that reports every change while the application runs.
class DesktopColorScheme : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopColorScheme)
public:
    using QObject::QObject;
    ~DesktopColorScheme() override = default;

    virtual ColorScheme colorScheme() const = 0;
    // Whether the first reading has come back (with an answer or without one).
    virtual bool isSettled() const = 0;
    // Reads the preference again; a change arrives through colorSchemeChanged.
    virtual void refresh() = 0;

signals:
    void colorSchemeChanged(ColorScheme scheme);
    void settled();
};
