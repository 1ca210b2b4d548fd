#pragma once

#include <QString>

class QHBoxLayout;
class QLineEdit;
class QWidget;

namespace formfields {

// `field` under its label, in one column.
QWidget* labelled(const QString& label, QWidget* field, QWidget* parent);
// A line edit with a hint and an object name, for tests to find.
QLineEdit* lineEdit(const QString& objectName, const QString& text, const QString& hint, QWidget* parent);
// Two fields side by side.
QHBoxLayout* pair(QWidget* left, QWidget* right);
// The whole number in `text` after trimming; 1 when it is not one.
int wholeNumberOrOne(const QString& text);

} // namespace formfields
