#pragma once

#include <QSize>
#include <QTabWidget>
#include <optional>

// The desk's tab widget. QTabWidget repaints its whole area on every layout request it gets, and
// one reaches it each time a label, field or button inside a tab changes its text or icon: every
// scan did so, more than once. Here a layout request that leaves the sizes the tabs ask for as they
// were goes no further; the tabs' own layouts have already moved and repainted what changed.
class DeskTabWidget final : public QTabWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeskTabWidget)

public:
    using QTabWidget::QTabWidget;

protected:
    bool event(QEvent* event) override;

private:
    struct Hints {
        QSize bar;
        QSize preferred;
        QSize least;
        bool operator==(const Hints&) const = default;
    };
    std::optional<Hints> m_hints; // as at the last layout request let through
};
