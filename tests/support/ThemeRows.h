#pragma once

#include "ui/theme/AppTheme.h"

#include <QTest>

// The two themes as a test's data rows, in a bool column "dark".
inline void addThemeRows() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// Applies the light or dark theme for one test and puts the light one back when it ends.
class ThemeScope {
public:
    explicit ThemeScope(bool dark) { AppTheme::apply(dark ? AppTheme::darkTheme() : AppTheme::lightTheme()); }
    ~ThemeScope() { AppTheme::apply(AppTheme::lightTheme()); }
    ThemeScope(const ThemeScope&) = delete;
    ThemeScope& operator=(const ThemeScope&) = delete;
};
