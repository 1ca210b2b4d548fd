/*
 * Shows a modal preview of a PDF that a caller's builder produces, with optional print and share
 * actions. The dialog opens on a loading view, runs the builder from the event loop, feeds the
 * bytes to a QPdfDocument and then switches to the pages or to an error text. Printing runs the
 * builder again and passes the result to PdfPrinter, while sharing reuses the bytes on display.
 * Every coroutine here can outlive the dialog, so members may be touched after a suspension only
 * once a QPointer has shown that it still exists.
 */
#include "features/productivity/presentation/printing/PrintPreviewDialog.h"

#include "core/network/FailureMessage.h"
#include "features/productivity/presentation/printing/PdfPrinter.h"
#include "ui/theme/ReadableInk.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/ProgressRing.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcPrintPreview, "app.productivity.preview")

namespace {

// Glyphs of the Material Icons font.
constexpr char16_t kPrintGlyph = 0xE8AD;
constexpr char16_t kCloseGlyph = 0xE5CD;
constexpr char16_t kErrorGlyph = 0xE001;
constexpr char16_t kShareGlyph = 0xE80D;

constexpr int kMaxWidth = 960;
constexpr int kPreviewMaxHeight = 780;
constexpr int kSideMargin = 40;
constexpr int kVerticalMargin = 24;
constexpr int kCornerRadius = 12;
constexpr int kPageSpace = 16;

const QColor kAccent(0x0F, 0x62, 0xFE);
const QColor kErrorColor(0xD3, 0x2F, 0x2F);
// Black at 138 of 255, about 54 percent opaque, so the window behind stays visible.
const QColor kBarrier(0, 0, 0, 138);

const QString kUnableToDisplay = QStringLiteral("Unable to display the document");

QFont iconFont(int pixelSize) {
    QFont font(QStringLiteral("Material Icons"));
    font.setPixelSize(pixelSize);
    return font;
}

// The error ink on the sheet's ground of `theme`.
QColor errorInkOn(const ThemeColors& theme) {
    // These grounds are the colours paintEvent fills the panel with; change them together.
    return readableink::on(kErrorColor, theme.dark ? QColor(0x1E, 0x1E, 0x1E) : QColor(Qt::white));
}

// The label has no parent until the caller adds it to a layout. `inkIn` is a plain function
// pointer, so a lambda passed here cannot capture anything.
QLabel* iconLabel(char16_t glyph, int pixelSize, QColor (*inkIn)(const ThemeColors&)) {
    auto* label = new QLabel(QString(QChar(glyph)));
    label->setFont(iconFont(pixelSize));
    themedstyle::set(label, [inkIn](const ThemeColors& theme) {
        return QStringLiteral("color: %1; background: transparent;").arg(inkIn(theme).name());
    });
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QString describe(std::exception_ptr error) {
    return failureMessage(error);
}

// Reports the end of a dialog from an object that outlives it.
class DialogClosedWatch final : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void closed();
};

} // namespace

// One mutable value for all previews. The canPrint and canShare flags are read while a dialog is
// built, so changing them does not affect an open one; the share function is read at each click.
PrintPreviewDialog::Platform& PrintPreviewDialog::platform() {
    static Platform current{true, false, {}};
    return current;
}

QCoro::Task<> PrintPreviewDialog::show(QWidget* context, DocumentBuilder builder, QString fileBaseName,
                                       QString title) {
    PrintPreviewDialog* dialog =
        create(context, std::move(builder), std::move(fileBaseName), std::move(title));
    // Awaiting a signal of the dialog itself would never resume: the dialog is deleted before
    // the queued resumption arrives. The watch lives in this frame instead.
    DialogClosedWatch watch;
    // This also fires when the host window is destroyed and takes the dialog with it, so the
    // awaiting caller resumes in that case too.
    QObject::connect(dialog, &QObject::destroyed, &watch, &DialogClosedWatch::closed);
    auto qCoroTask = qCoro(&watch, &DialogClosedWatch::closed);
    co_await std::move(qCoroTask);
}

// Opens over the top-level window of `context`, not just over the widget. open() returns at once,
// and the dialog deletes itself when closed, so callers must not keep the returned pointer beyond
// that.
PrintPreviewDialog* PrintPreviewDialog::create(QWidget* context, DocumentBuilder builder,
                                               QString fileBaseName, QString title) {
    QWidget* host = context ? context->window() : nullptr;
    auto* dialog = new PrintPreviewDialog(host, std::move(builder), std::move(fileBaseName), title);
    dialog->open();
    return dialog;
}

PrintPreviewDialog::PrintPreviewDialog(QWidget* host, DocumentBuilder builder, QString fileBaseName,
                                       QString title)
    : QDialog(host, Qt::Dialog | Qt::FramelessWindowHint)
    , m_builder(std::move(builder))
    , m_fileBaseName(std::move(fileBaseName))
    , m_host(host) {
    // Each way of closing ends in deletion, which is what show() waits for.
    setAttribute(Qt::WA_DeleteOnClose);
    // Needed for the half-transparent barrier to blend with the window underneath.
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);
    setWindowTitle(title);
    // The barrier covers the window it was opened over.
    if (host)
        setGeometry(host->geometry());
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    // Comes after the geometry is set, because the panel is laid out from the dialog's size.
    buildUi(title);
    // Start after the loading view has had its chance to show.
    QTimer::singleShot(0, this, [this] { load(); });
}

PrintPreviewDialog::~PrintPreviewDialog() {
    // The view renders pages on a worker thread that reads the document, which reads m_buffer:
    // both must be gone before the members they read are destroyed.
    delete m_panel;
    // Goes after the panel, whose view points to it. Deleting a child by hand also removes it from
    // the dialog's list of children, so Qt does not delete it a second time.
    delete m_document;
}

// A window colour of less than half lightness counts as dark.
bool PrintPreviewDialog::isDark() const {
    return palette().color(QPalette::Window).lightnessF() < 0.5;
}

// All three views are built up front, so a failure at any later moment finds its label ready and
// only has to switch the stack.
void PrintPreviewDialog::buildUi(const QString& title) {
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("printPreviewPanel"));
    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTitleBar(title));

    m_stack = new QStackedWidget(m_panel);
    m_loadingView = buildLoadingView();
    m_errorView = buildErrorView();
    m_documentView = buildDocumentView();
    // The views were made without a parent; the stack takes ownership of them here.
    m_stack->addWidget(m_loadingView);
    m_stack->addWidget(m_errorView);
    m_stack->addWidget(m_documentView);
    m_stack->setCurrentWidget(m_loadingView);
    column->addWidget(m_stack, 1);
    layoutPanel();
}

QWidget* PrintPreviewDialog::buildTitleBar(const QString& title) {
    auto* bar = new QWidget(m_panel);
    bar->setObjectName(QStringLiteral("printPreviewTitleBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    // The name selector keeps the border on the bar itself; a bare rule would pass down to the
    // icon, title and button inside it.
    themedstyle::set(bar, [](const ThemeColors& theme) {
        return QStringLiteral(
                   "#printPreviewTitleBar { border-bottom: 1px solid %1; background: transparent; }")
            .arg(theme.dark ? QStringLiteral("#393939") : QStringLiteral("#E0E0E0"));
    });
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 14, 20, 14);
    row->setSpacing(0);
    row->addWidget(iconLabel(kPrintGlyph, 20, [](const ThemeColors&) { return kAccent; }));
    row->addSpacing(10);
    auto* titleLabel = new QLabel(title, bar);
    titleLabel->setObjectName(QStringLiteral("printPreviewTitle"));
    QFont titleFont = titleLabel->font();
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::Bold);
    titleLabel->setFont(titleFont);
    row->addWidget(titleLabel);
    row->addStretch(1);
    auto* close = new QToolButton(bar);
    close->setObjectName(QStringLiteral("printPreviewClose"));
    close->setText(QString(QChar(kCloseGlyph)));
    close->setFont(iconFont(20));
    close->setToolTip(QStringLiteral("Close (Esc)"));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    // The same exit as a click on the barrier.
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    row->addWidget(close);
    return bar;
}

QWidget* PrintPreviewDialog::buildLoadingView() {
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->addStretch(1);
    auto* ring = new ProgressRing(36, ThemedColour::fixed(kAccent), view);
    ring->setStrokeWidth(2);
    column->addWidget(ring, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    auto* label = new QLabel(QStringLiteral("Preparing printable document layout..."), view);
    label->setObjectName(QStringLiteral("printPreviewLoadingText"));
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    column->addStretch(1);
    return view;
}

QWidget* PrintPreviewDialog::buildErrorView() {
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(24, 24, 24, 24);
    column->addStretch(1);
    column->addWidget(iconLabel(kErrorGlyph, 40, errorInkOn), 0, Qt::AlignHCenter);
    column->addSpacing(12);
    // Besides showing the message, this label is where errorText() reads it from.
    m_errorLabel = new QLabel(view);
    m_errorLabel->setObjectName(QStringLiteral("printPreviewErrorText"));
    QFont font = m_errorLabel->font();
    font.setPixelSize(13);
    m_errorLabel->setFont(font);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setWordWrap(true);
    // Lets the user select the message and copy it.
    m_errorLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    themedstyle::set(m_errorLabel, [](const ThemeColors& theme) {
        return QStringLiteral("color: %1;").arg(errorInkOn(theme).name());
    });
    column->addWidget(m_errorLabel);
    column->addStretch(1);
    return view;
}

QWidget* PrintPreviewDialog::buildDocumentView() {
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Owned by the dialog, not by the view, so deleting the panel leaves it alive until the
    // destructor removes it. The signal is connected before load() can start, so no status change
    // is missed.
    m_document = new QPdfDocument(this);
    connect(m_document, &QPdfDocument::statusChanged, this, &PrintPreviewDialog::onDocumentStatus);
    // The view gets no document yet; onDocumentStatus() attaches it once there are pages to show.
    m_view = new QPdfView(view);
    m_view->setObjectName(QStringLiteral("printPreviewPages"));
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_view->setDocumentMargins(QMargins(kPageSpace, kPageSpace, kPageSpace, kPageSpace));
    m_view->setPageSpacing(kPageSpace);
    m_view->setFrameShape(QFrame::NoFrame);
    column->addWidget(m_view, 1);

    const Platform& services = platform();
    // With neither action there is no bottom row and no m_actionStatus. print() writes to that
    // label, so it may run only where this row was built.
    if (services.canPrint || services.canShare) {
        auto* actions = new QWidget(view);
        auto* row = new QHBoxLayout(actions);
        row->setContentsMargins(20, 10, 20, 12);
        m_actionStatus = new QLabel(actions);
        m_actionStatus->setObjectName(QStringLiteral("printPreviewActionStatus"));
        themedstyle::set(m_actionStatus, [](const ThemeColors& theme) {
            return QStringLiteral("color: %1;").arg(errorInkOn(theme).name());
        });
        row->addWidget(m_actionStatus);
        row->addStretch(1);
        if (services.canShare) {
            m_shareButton = new QPushButton(QStringLiteral("Share"), actions);
            m_shareButton->setObjectName(QStringLiteral("printPreviewShare"));
            connect(m_shareButton, &QPushButton::clicked, this, &PrintPreviewDialog::share);
            row->addWidget(m_shareButton);
        }
        if (services.canPrint) {
            m_printButton = new QPushButton(QStringLiteral("Print"), actions);
            m_printButton->setObjectName(QStringLiteral("printPreviewPrint"));
            // Enter triggers printing.
            m_printButton->setDefault(true);
            // The returned task is dropped on purpose: a QCoro task starts at once and runs on
            // without its handle.
            connect(m_printButton, &QPushButton::clicked, this, [this] { print(); });
            row->addWidget(m_printButton);
        }
        column->addWidget(actions);
    }
    return view;
}

// Centres the panel within the margins. In a 1280 x 720 window the width is min(960, 1200) = 960
// and the height min(780, 672) = 672, placed at x 160, y 24. In a window smaller than the margins
// the size stops at 0 instead of going negative.
QRect PrintPreviewDialog::panelGeometry() const {
    const int width = std::max(0, std::min(kMaxWidth, this->width() - 2 * kSideMargin));
    const int height = std::max(0, std::min(kPreviewMaxHeight, this->height() - 2 * kVerticalMargin));
    return {(this->width() - width) / 2, (this->height() - height) / 2, width, height};
}

void PrintPreviewDialog::layoutPanel() {
    // A resize may come before buildUi() has made the panel.
    if (!m_panel)
        return;
    const QRect geometry = panelGeometry();
    m_panel->setGeometry(geometry);
    // Clip the preview to the frame's rounded corners.
    QPainterPath outline;
    // A mask uses the panel's own coordinates, so the outline starts at 0, 0 and not at the
    // panel's position in the dialog.
    outline.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(geometry.size())), kCornerRadius, kCornerRadius);
    m_panel->setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void PrintPreviewDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    layoutPanel();
}

// Fills the barrier first and the sheet over it. The sheet uses the same geometry as the panel,
// whose title bar is transparent and lets this colour through.
void PrintPreviewDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), kBarrier);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isDark() ? QColor(0x1E, 0x1E, 0x1E) : QColor(Qt::white));
    painter.drawRoundedRect(panelGeometry(), kCornerRadius, kCornerRadius);
}

void PrintPreviewDialog::mousePressEvent(QMouseEvent* event) {
    // A click on the barrier, outside the frame, closes the preview.
    if (!panelGeometry().contains(event->position().toPoint())) {
        // Nothing may follow reject() here, as it starts the closing of the dialog.
        event->accept();
        reject();
        return;
    }
    QDialog::mousePressEvent(event);
}

// Listeners hear of real changes only, and m_state is already updated when they are called.
void PrintPreviewDialog::setState(State state) {
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

QString PrintPreviewDialog::errorText() const {
    return m_errorLabel->text();
}

// Serves failures of loading and of printing alike. The text is set before the state, so a
// listener to stateChanged can read errorText(). Failed is final: nothing here leads back to the
// pages, and a second error changes the text without another signal.
void PrintPreviewDialog::showError(const QString& message) {
    qCWarning(lcPrintPreview) << "Print preview failed:" << message;
    m_errorLabel->setText(QStringLiteral("Failed to render print preview: ") + message);
    m_stack->setCurrentWidget(m_errorView);
    setState(State::Failed);
}

// Runs the builder for both load() and print(). An empty optional means stop: either the dialog is
// gone, or the error is already on display. An empty byte array is still a result and is passed
// on.
QCoro::Task<std::optional<QByteArray>> PrintPreviewDialog::runBuilder() {
    QPointer<PrintPreviewDialog> self(this);
    std::exception_ptr failure;
    QByteArray bytes;
    try {
        bytes = co_await m_builder();
    } catch (...) {
        // Kept in the coroutine's frame, since showing it must wait until the dialog is known to
        // exist.
        failure = std::current_exception();
    }
    if (!self)
        co_return std::nullopt;
    if (failure) {
        showError(describe(failure));
        co_return std::nullopt;
    }
    co_return bytes;
}

// Called once, from the constructor's timer.
QCoro::Task<> PrintPreviewDialog::load() {
    QPointer<PrintPreviewDialog> self(this);
    std::optional<QByteArray> bytes = co_await runBuilder();
    if (!self || !bytes)
        co_return;
    // m_document reads through m_buffer from m_bytes for as long as it is open, so m_bytes must
    // not be changed or replaced after this.
    m_bytes = std::move(*bytes);
    m_buffer.setBuffer(&m_bytes);
    m_buffer.open(QIODevice::ReadOnly);
    m_document->load(&m_buffer);
    // Covers a load that has already finished. If the signal got here first, the state is no
    // longer Loading and this call does nothing.
    onDocumentStatus();
}

// Reached from statusChanged and directly from load(). Only the first final status counts; later
// changes, such as those while closing, are ignored.
void PrintPreviewDialog::onDocumentStatus() {
    if (m_state != State::Loading)
        return;
    switch (m_document->status()) {
    case QPdfDocument::Status::Ready:
        // A file that loads but has no pages would leave an empty view, so it is treated as a
        // failure.
        if (m_document->pageCount() <= 0) {
            showError(kUnableToDisplay);
            return;
        }
        m_view->setDocument(m_document);
        m_stack->setCurrentWidget(m_documentView);
        setState(State::Ready);
        return;
    case QPdfDocument::Status::Error:
        showError(kUnableToDisplay);
        return;
    // Still loading, or not started: stay on the loading view until the next change.
    default:
        return;
    }
}

// Builds the document afresh instead of using the bytes on display, so a builder that fails now
// replaces the pages with the error view.
QCoro::Task<> PrintPreviewDialog::print() {
    QPointer<PrintPreviewDialog> self(this);
    std::optional<QByteArray> bytes = co_await runBuilder();
    if (!self || !bytes)
        co_return;
    auto printTask = PdfPrinter::print(std::move(*bytes), fileName(), this);
    const PdfPrinter::Outcome outcome = co_await std::move(printTask);
    // The dialog may also have been closed during the printer choice, so it is checked again
    // before any member is used.
    if (!self)
        co_return;
    switch (outcome) {
    case PdfPrinter::Outcome::Cancelled:
        // Leaves the pages and any earlier status text as they were.
        co_return;
    case PdfPrinter::Outcome::Unreadable:
        showError(kUnableToDisplay);
        co_return;
    case PdfPrinter::Outcome::PrinterFailed:
    // Unlike an unreadable document, a printer problem keeps the pages and is reported beside the
    // buttons, so the user can try again. PdfPrinter never returns Unavailable; it is listed
    // because the enum is shared.
    case PdfPrinter::Outcome::Unavailable:
        qCWarning(lcPrintPreview) << "The printer refused the job";
        m_actionStatus->setText(QStringLiteral("Printing failed: ") + printing::describe(outcome));
        co_return;
    case PdfPrinter::Outcome::Printed:
        break;
    }
    // Removes the message of an earlier failed attempt.
    m_actionStatus->clear();
    Q_EMIT printed();
}

// Sends exactly the bytes being previewed, without running the builder. Does nothing when no share
// function is set or no bytes have arrived.
void PrintPreviewDialog::share() {
    const Platform& services = platform();
    if (services.share && !m_bytes.isEmpty())
        services.share(m_bytes, fileName());
}

#include "PrintPreviewDialog.moc"
