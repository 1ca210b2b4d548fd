#pragma once

#include "app/router/ShellFrame.h"

#include <QObject>

class FramelessWindow;
class RouterView;

// The root application object: the route table in the main window, under the current theme.
class OrvoDesktopApp final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OrvoDesktopApp)

public:
    static constexpr const char* kTitle = "Vantora School System";

    explicit OrvoDesktopApp(FramelessWindow& window, ShellFactory shellFactory = {},
                            QObject* parent = nullptr);

private:
    RouterView* m_view = nullptr;
};
