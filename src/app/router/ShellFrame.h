#pragma once

#include "app/router/AppRouter.h"

#include <QWidget>
#include <functional>

// The frame around every page except the login page. One instance lives while the user moves between
// shell routes; it is destroyed when the router leaves the shell (for example for "/auth").
class ShellFrame : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;
    // Takes ownership of `page` and shows it in place of the previous page, which it deletes unless
    // the router has taken it back (it is no longer the frame's child) to show it again later.
    virtual void setPage(QWidget* page, const RouteLocation& location) = 0;
    // Where setPage() puts a page: building the page there spares moving it.
    virtual QWidget* pageParent() { return this; }
};

using ShellFactory = std::function<ShellFrame*(QWidget* parent)>;

// The application's shell. The desktop shell replaces the body of this one function.
ShellFrame* createDesktopShell(QWidget* parent);
