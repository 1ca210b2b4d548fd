#pragma once

#include "features/productivity/presentation/Printing.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QCoro/QCoroTask>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QLabel;
class QPdfDocument;
class QPdfView;
class QStackedWidget;
class QToolButton;
class QPushButton;

// The one window that shows, prints and shares a PDF document. It runs the document builder
// when it opens and again when the user prints, so every build reads a record made for it.
class PrintPreviewDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrintPreviewDialog)
public:
    using DocumentBuilder = printing::DocumentBuilder;

    // What the platform's print and share services offer. Tests replace the answers so that no
    // modal system dialog ever blocks them; the printer itself is chosen through PdfPrinter.
    struct Platform {
        bool canPrint = true;
        // No share sheet on this platform; the action stays hidden unless one is provided.
        bool canShare = false;
        std::function<void(const QByteArray& document, const QString& fileName)> share;
    };
    static Platform& platform();

    enum class State { Loading, Ready, Failed };
    Q_ENUM(State)

    // Opens the preview over `context`'s window and completes when it closes. Callers need not
    // await it.
    static QCoro::Task<> show(QWidget* context, DocumentBuilder builder, QString fileBaseName, QString title);
    // Opens the preview and hands it back (it deletes itself when closed).
    static PrintPreviewDialog* create(QWidget* context, DocumentBuilder builder, QString fileBaseName,
                                      QString title);
    ~PrintPreviewDialog() override;

    State state() const { return m_state; }
    QString errorText() const;
    QString fileName() const { return m_fileBaseName + QStringLiteral(".pdf"); }
    QPdfDocument* document() const { return m_document; }
    QRect panelGeometry() const;

    // Builds the document anew, asks for a printer and prints every page at its own size.
    QCoro::Task<> print();
    void share();

Q_SIGNALS:
    void stateChanged(PrintPreviewDialog::State state);
    void printed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PrintPreviewDialog(QWidget* host, DocumentBuilder builder, QString fileBaseName, QString title);

    void buildUi(const QString& title);
    QWidget* buildTitleBar(const QString& title);
    QWidget* buildLoadingView();
    QWidget* buildErrorView();
    QWidget* buildDocumentView();
    void layoutPanel();
    // Runs the builder; a failure shows the error view. Nothing when it failed or the dialog is gone.
    QCoro::Task<std::optional<QByteArray>> runBuilder();
    QCoro::Task<> load();
    void onDocumentStatus();
    void showError(const QString& message);
    void setState(State state);
    bool isDark() const;

    DocumentBuilder m_builder;
    QString m_fileBaseName;
    State m_state = State::Loading;
    QByteArray m_bytes;
    QBuffer m_buffer;
    QPointer<QWidget> m_host;
    QWidget* m_panel = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_loadingView = nullptr;
    QWidget* m_errorView = nullptr;
    QWidget* m_documentView = nullptr;
    QLabel* m_errorLabel = nullptr;
    QPdfDocument* m_document = nullptr;
    QPdfView* m_view = nullptr;
    QPushButton* m_printButton = nullptr;
    QPushButton* m_shareButton = nullptr;
    QLabel* m_actionStatus = nullptr;
};
