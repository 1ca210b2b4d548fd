#pragma once

#include "app/router/ShellFrame.h"

#include <QList>
#include <QPointer>

class QLabel;
class QToolButton;
class QVBoxLayout;

// A plain frame (title bar, a rail of modules, a header naming the page, the page) that stands in
// until the desktop shell exists.
class PlaceholderShell final : public ShellFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlaceholderShell)

public:
    explicit PlaceholderShell(QWidget* parent = nullptr);
    void setPage(QWidget* page, const RouteLocation& location) override;
    QWidget* page() const { return m_page; }

signals:
    void signOutRequested();

private:
    QVBoxLayout* m_body = nullptr;
    QLabel* m_heading = nullptr;
    QLabel* m_location = nullptr;
    QList<QToolButton*> m_rail;
    QPointer<QWidget> m_page;
};
