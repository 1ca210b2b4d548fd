#pragma once

#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

// Pieces the fees page's details dialogs share.
namespace feedialogparts {

// A button of a dialog's action row: "outlined", "filled" or "text", with an optional icon.
QPushButton* actionButton(const QString& text, const QString& variant, const QString& icon,
                          const QString& name, QWidget* parent);

// A line in a form saying that a read failed, with its Retry, in the theme's warning tint. Hidden
// until the form shows it.
struct ReadNotice {
    QFrame* frame = nullptr;
    QLabel* text = nullptr;
    QPushButton* retry = nullptr;
};
ReadNotice readNotice(const QString& name, QWidget* parent);

} // namespace feedialogparts
