#pragma once

#include "ui/widgets/OverlayDialog.h"

class QPlainTextEdit;
class QPushButton;

// Shows a CSV text ready for export, read-only and selectable in a monospace box, with "Copy to
// Clipboard" (the whole text, the dialog stays) and "Done". Writes no file: the file name only
// labels the text. A click outside closes it.
class CsvPreviewDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CsvPreviewDialog)

public:
    static constexpr int kContentWidth = 600;
    static constexpr int kContentHeight = 350;

    // Opens the dialog over `context`'s window and returns at once; it deletes itself when closed.
    static CsvPreviewDialog* show(QWidget* context, const QString& fileName, const QString& csv);

    QPlainTextEdit* textView() const { return m_text; }
    QPushButton* copyButton() const { return m_copy; }
    QPushButton* doneButton() const { return m_done; }
    void copyToClipboard();

private:
    CsvPreviewDialog(QWidget* context, QString fileName, QString csv);

    QString m_fileName;
    QString m_csv;
    QPlainTextEdit* m_text = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_done = nullptr;
};
