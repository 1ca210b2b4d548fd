// The anchor of the start-up benchmark: a Qt Widgets window of the application's size and nothing
// else, linked against Qt alone, shown and left at its first expose.

#include "FirstExpose.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    FirstExpose firstExpose;
    app.installEventFilter(&firstExpose);
    QWidget window;
    window.resize(1280, 800);
    window.show();
    return QApplication::exec();
}
