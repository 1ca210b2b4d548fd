#pragma once

#include "app/widgets/shell/ShellCommand.h"
#include "ui/widgets/OverlayDialog.h"

#include <functional>

class QLineEdit;
class QPushButton;

// Quick Find: a keyword box and six shortcut chips over the window. It searches no data; every
// outcome is one shell command, handed over after the dialog has closed.
class QuickFindDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QuickFindDialog)

public:
    // Opens over `anchor`'s window; `onChosen` runs after the dialog closed with a choice (not
    // when it is dismissed).
    static QuickFindDialog* open(QWidget* anchor, std::function<void(const ShellCommand&)> onChosen);

    QLineEdit* searchBox() const { return m_search; }
    QList<QPushButton*> chipButtons() const { return m_chips; }

private:
    QuickFindDialog(QWidget* anchor, std::function<void(const ShellCommand&)> onChosen);
    void choose(const ShellCommand& command);

    QLineEdit* m_search = nullptr;
    QList<QPushButton*> m_chips;
    std::function<void(const ShellCommand&)> m_onChosen;
};
