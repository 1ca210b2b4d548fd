#pragma once

#include <QFont>
#include <QLabel>
#include <QString>

// A plain-text label at a fixed pixel size, as the export dialogs set their texts.
inline QLabel* exportDialogLabel(const QString& text, int pixelSize, bool bold, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}
