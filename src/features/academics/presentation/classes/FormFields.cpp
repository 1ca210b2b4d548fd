/*
 * Small builders for dialog forms: a captioned field, a named line edit, two fields sharing a row,
 * and a lenient number parser.
 */
#include "features/academics/presentation/classes/FormFields.h"

#include "ui/widgets/DialogChrome.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace formfields {

QWidget* labelled(const QString& label, QWidget* field, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(dialogchrome::textLabel(label, box, 0, 600));
    field->setParent(box);
    column->addWidget(field);
    return box;
}

QLineEdit* lineEdit(const QString& objectName, const QString& text, const QString& hint, QWidget* parent) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(objectName);
    edit->setPlaceholderText(hint);
    return edit;
}

// The row comes back without a parent, so the caller must add it to a layout, which then owns it.
QHBoxLayout* pair(QWidget* left, QWidget* right) {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(left, 1);
    row->addWidget(right, 1);
    return row;
}

// " 7 " gives 7, while "3.5", empty text or a number beyond int gives 1. Zero and negative numbers
// parse, so they pass through unchanged.
int wholeNumberOrOne(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 1;
}

} // namespace formfields
