// The anchor of the start-up benchmark: a Qt Widgets window of the application's size and nothing
// else, linked against Qt alone, shown and left at its first expose. Built with BARE_WINDOW_TEXT it
// shows one line of text, which is what any window with words in it pays first: the font
// configuration, a font and its shaping, and under X the accessibility bridge's session bus.

#include "FirstExpose.h"

#include <QApplication>
#include <QWidget>
#ifdef BARE_WINDOW_TEXT
#include <QLabel>
#include <QVBoxLayout>
#endif

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    FirstExpose firstExpose;
    app.installEventFilter(&firstExpose);
    QWidget window;
#ifdef BARE_WINDOW_TEXT
    (new QVBoxLayout(&window))->addWidget(new QLabel(QStringLiteral("Sign In"), &window));
#endif
    window.resize(1280, 800);
    window.show();
    return QApplication::exec();
}
