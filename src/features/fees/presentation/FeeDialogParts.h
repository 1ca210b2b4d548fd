#pragma once

#include <QString>

class QPushButton;
class QWidget;

// Pieces the fees page's details dialogs share.
namespace feedialogparts {

// A button of a dialog's action row: "outlined", "filled" or "text", with an optional icon.
QPushButton* actionButton(const QString& text, const QString& variant, const QString& icon,
                          const QString& name, QWidget* parent);

} // namespace feedialogparts
