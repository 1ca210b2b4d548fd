#pragma once

#include "ui/widgets/OverlayDialog.h"

#include <QColor>
#include <QString>
#include <functional>

class QPlainTextEdit;
class QPushButton;

// The small dialog that takes a mandatory text about one application (a rejection reason, a
// request for information). Confirming with blank text shows `emptyMessage` and keeps the dialog
// open; otherwise the dialog closes and `onSubmit` runs with the trimmed text.
class ApplicationNoteDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ApplicationNoteDialog)

public:
    struct Texts {
        QString glyph;
        QColor glyphColor;
        QString title;
        QString prompt;
        QString fieldLabel;
        QString hint;
        QString confirmLabel;
        bool destructive = false;
        QString emptyMessage;
    };

    ApplicationNoteDialog(const Texts& texts, std::function<void(QString)> onSubmit, QWidget* parent);

    QPlainTextEdit* field() const { return m_field; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void confirm();

    QString m_emptyMessage;
    std::function<void(QString)> m_onSubmit;
    QPlainTextEdit* m_field = nullptr;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_cancel = nullptr;
};
