#pragma once

#include "ui/widgets/OverlayDialog.h"

#include <QColor>
#include <QList>

class QPushButton;

// The fees page's list of financial exports: one row (icon, title, subtitle) per export. Choosing
// a row closes the sheet and emits chosen(row); closing it otherwise chooses nothing.
class FeesExportSheet final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeesExportSheet)

public:
    struct Option {
        QString icon;
        QColor colour;
        QString title;
        QString subtitle;
    };

    FeesExportSheet(QWidget* context, const QList<Option>& options);

    QPushButton* optionButton(int row) const { return m_buttons.at(row); }

signals:
    void chosen(int row);

private:
    QList<QPushButton*> m_buttons;
};
