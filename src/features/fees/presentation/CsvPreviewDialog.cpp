/*
 * Shows a finished CSV text in an overlay and lets the user copy it. The constructor builds a
 * header, a fixed-size content box and a row of two buttons inside the base class's panel, and
 * show() constructs the dialog, opens it and hands back the pointer. The text is kept in m_csv,
 * which fills the box once and is also what copyToClipboard() puts on the clipboard, so the view
 * is never read back.
 */
#include "features/fees/presentation/CsvPreviewDialog.h"

#include "features/fees/presentation/FeeDialogParts.h"
#include "features/fees/presentation/FeesPageParts.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/SnackBar.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace std::chrono_literals;

CsvPreviewDialog* CsvPreviewDialog::show(QWidget* context, const QString& fileName, const QString& csv) {
    auto* dialog = new CsvPreviewDialog(context, fileName, csv);
    dialog->open();
    return dialog;
}

// Both strings are moved into the members, so the body must use m_fileName and m_csv: the
// parameters are spent by then.
CsvPreviewDialog::CsvPreviewDialog(QWidget* context, QString fileName, QString csv)
    : OverlayDialog(context, kContentWidth + 48)
    , m_fileName(std::move(fileName))
    , m_csv(std::move(csv)) {
    setObjectName(QStringLiteral("csvPreviewDialog"));
    panelLayout()->addWidget(buildHeader(QStringLiteral("table_chart"),
                                         ThemedColour::fixed(feesparts::kAccent),
                                         QStringLiteral("Export Ready: ") + m_fileName, {}, false));

    auto* content = new QWidget(panel());
    content->setFixedSize(kContentWidth, kContentHeight);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* caption = new QLabel(
        QStringLiteral("Authoritative financial data formatted with formula injection sanitization."),
        content);
    themedstyle::set(caption, [](const ThemeColors& theme) {
        return QStringLiteral("color: %1; font-size: 12px;").arg(AppTheme::css(theme.textSecondary));
    });
    column->addWidget(caption);
    m_text = new QPlainTextEdit(content);
    m_text->setObjectName(QStringLiteral("csvPreviewText"));
    m_text->setReadOnly(true);
    // Set after setReadOnly(), which resets these flags to mouse selection alone. The keyboard
    // flag lets the text be selected with the keys as well.
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Long sheets stay quick to open when lines are not re-wrapped to the box's width.
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The text is set once and can't be edited, so no undo history is kept for it.
    m_text->setUndoRedoEnabled(false);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(11);
    m_text->setFont(mono);
    // The rule is bound to the object name set above, so renaming the box drops its border and
    // padding. The ground is black at alpha 10 of 255, about 4 percent.
    m_text->setStyleSheet(QStringLiteral("#csvPreviewText { background: %1; border: 1px solid #E0E0E0; "
                                         "border-radius: 6px; padding: 10px; }")
                              .arg(AppTheme::css(QColor(0, 0, 0, 10))));
    m_text->setPlainText(m_csv);
    column->addWidget(m_text, 1);
    panelLayout()->addWidget(content);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    m_copy = feedialogparts::actionButton(QStringLiteral("Copy to Clipboard"), QStringLiteral("outlined"),
                                          QStringLiteral("content_copy"), QStringLiteral("csvPreviewCopy"),
                                          panel());
    m_done =
        feedialogparts::actionButton(QStringLiteral("Done"), QStringLiteral("filled"),
                                     QStringLiteral("download"), QStringLiteral("csvPreviewDone"), panel());
    actions->addWidget(m_copy);
    actions->addWidget(m_done);
    panelLayout()->addLayout(actions);
    connect(m_copy, &QPushButton::clicked, this, &CsvPreviewDialog::copyToClipboard);
    connect(m_done, &QPushButton::clicked, this, &OverlayDialog::accept);
}

void CsvPreviewDialog::copyToClipboard() {
    // Copies m_csv rather than the box's selection, so the whole text goes out whatever is marked,
    // with its line ends as they were passed in.
    QGuiApplication::clipboard()->setText(m_csv);
    SnackBar::show(this, m_fileName + QStringLiteral(" copied to clipboard."), SnackBar::Kind::Info, 2s);
}
