#pragma once

#include "app/router/ShellFrame.h"

#include <QPointer>

class QLabel;
class QVBoxLayout;

// A plain frame (title bar, a strip naming the current route, the page) that stands in until the
// desktop shell exists.
class PlaceholderShell final : public ShellFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlaceholderShell)

public:
    explicit PlaceholderShell(QWidget* parent = nullptr);
    void setPage(QWidget* page, const RouteLocation& location) override;
    QWidget* page() const { return m_page; }

private:
    QVBoxLayout* m_body = nullptr;
    QLabel* m_location = nullptr;
    QPointer<QWidget> m_page;
};
