#pragma once

#include <QStringList>

struct ThemeColors;
class QWidget;

// Every colour `root` shows that is a colour of the theme `left` and none of the theme `shown`: in a
// widget's own style sheet, among the brushes set in its palette, or as the ink of a glyph a label
// shows. After a change from `left` to `shown`, each is a part that kept the theme it was built in.
// White and black are left out: they are fixed inks on coloured grounds in either theme.
QStringList coloursOfTheOtherTheme(const QWidget& root, const ThemeColors& left, const ThemeColors& shown);
