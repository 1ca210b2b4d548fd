/*
 * Builds the sheet that asks for an export's format and date range, and hands the result back
 * through a shared slot. Opening it as a coroutine waits for the close and then reads that slot,
 * which stays empty unless the user confirmed. The chosen format and range live in two members;
 * the handlers change these and then call one refresh that brings the tiles, the range text and
 * the buttons into line. That refresh needs the widgets the build steps store, so it may run only
 * after they are all built.
 */
#include "features/productivity/presentation/ExportConfirmationDialog.h"

#include "core/utils/DisplayText.h"
#include "features/productivity/presentation/ExportDialogText.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/DialogClosedNotifier.h"
#include "ui/widgets/FittingScrollArea.h"
#include "ui/widgets/MnemonicText.h"

#include <QCoro/QCoroSignal>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcExportDialogs, "app.export.dialogs")

namespace {

constexpr int kContentWidth = 480;
// fromRgb ignores the alpha byte, so a plain 0xRRGGBB number gives an opaque colour.
const QColor kNoticeAmber = QColor::fromRgb(0xF59E0B);

QLabel* iconPixmapLabel(const QString& name, const ThemedColour& color, int size, QWidget* parent) {
    auto* label = new QLabel(parent);
    AppIcons::show(label, name, color, size);
    label->setFixedSize(size, size);
    return label;
}

QString caption(ExportFormat format) {
    switch (format) {
    case ExportFormat::csv:
        return QStringLiteral("CSV (Excel)");
    case ExportFormat::excel:
        return QStringLiteral("Excel (XLSX)");
    case ExportFormat::pdf:
        break;
    }
    return QStringLiteral("PDF Document");
}

QString iconName(ExportFormat format) {
    switch (format) {
    case ExportFormat::csv:
        return QStringLiteral("table_chart");
    case ExportFormat::excel:
        return QStringLiteral("grid_on");
    case ExportFormat::pdf:
        break;
    }
    return QStringLiteral("picture_as_pdf");
}

} // namespace

QCoro::Task<std::optional<ExportRequest>>
ExportConfirmationDialog::show(QWidget* context, ExportCategory category, std::optional<QString> query) {
    // The slot is shared between this coroutine and the dialog because the dialog deletes itself
    // on closing, and the answer must still be readable then.
    auto answer = std::make_shared<std::optional<ExportRequest>>();
    ExportConfirmationDialog* dialog = create(context, category, std::move(query), answer);
    // Created in the same run as the opening, before control returns to the event loop, so the
    // user cannot close the dialog before the wait has started.
    const auto notifier = std::make_unique<DialogClosedNotifier>(dialog);
    auto qCoroTask = qCoro(notifier.get(), &DialogClosedNotifier::closed);
    co_await std::move(qCoroTask);
    // Still nullopt when the dialog closed without a confirmation, which is how callers recognise
    // a cancelled export.
    co_return *answer;
}

ExportConfirmationDialog*
ExportConfirmationDialog::create(QWidget* context, ExportCategory category, std::optional<QString> query,
                                 std::shared_ptr<std::optional<ExportRequest>> answer) {
    // The constructor is private, so dialogs come from here and are already open when the caller
    // gets them.
    auto* dialog = new ExportConfirmationDialog(context, category, std::move(query), std::move(answer));
    dialog->open();
    return dialog;
}

ExportConfirmationDialog::ExportConfirmationDialog(QWidget* context, ExportCategory category,
                                                   std::optional<QString> query,
                                                   std::shared_ptr<std::optional<ExportRequest>> answer)
    : OverlayDialog(context, kContentWidth + 48)
    , m_category(category)
    , m_query(std::move(query))
    , m_answer(std::move(answer)) {
    setObjectName(QStringLiteral("ExportConfirmationDialog"));
    setDismissOnOutsideClick(false);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    titleRow->addWidget(iconPixmapLabel(QStringLiteral("shield"), &ThemeColors::primary, 22, panel()));
    auto* title = exportDialogLabel(QStringLiteral("Export ") + label(category), 16, true, panel());
    title->setObjectName(QStringLiteral("dialogTitle"));
    titleRow->addWidget(title, 1);
    panelLayout()->addLayout(titleRow);

    // The sheet opens as tall as its content needs and scrolls only when the window is too low.
    auto* content = new QWidget;
    buildContent(content);
    panelLayout()->addWidget(fittingScrollArea(content, panel()), 1);
    panelLayout()->addWidget(buildActions(panel()));
    // Must stay last: it writes to the range label and both range buttons, which are null until
    // buildContent has run.
    refresh();
}

void ExportConfirmationDialog::buildContent(QWidget* content) {
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(buildNotice(content));
    layout->addWidget(exportDialogLabel(QStringLiteral("Select Export Format:"), 13, true, content));
    layout->addWidget(buildFormatTiles(content));
    layout->addWidget(buildSummary(content));
    layout->addWidget(buildRangeRow(content));
}

QWidget* ExportConfirmationDialog::buildNotice(QWidget* parent) {
    auto* notice = new QFrame(parent);
    notice->setObjectName(QStringLiteral("exportNotice"));
    // The selector names the object, so the border and background stay on the frame and do not
    // spread to the labels inside it. Renaming the object without changing the selector would lose
    // the style. It is set once, without the theme helper, because the amber is the same in every
    // theme.
    notice->setStyleSheet(
        QStringLiteral("#exportNotice { background: %1; border: 1px solid %2; border-radius: 8px; }")
            .arg(AppTheme::tint(kNoticeAmber), AppTheme::css(kNoticeAmber)));
    auto* row = new QHBoxLayout(notice);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    row->addWidget(
        iconPixmapLabel(QStringLiteral("warning_amber"), ThemedColour::fixed(kNoticeAmber), 20, notice), 0,
        Qt::AlignTop);
    auto* text = exportDialogLabel(
        QStringLiteral("Sensitive Data Protection Notice:\nThis export includes protected "
                       "personal identity information (PII) or financial records. Ensure the "
                       "exported file is stored securely and handled strictly per tenant "
                       "compliance policies."),
        12, false, notice);
    text->setObjectName(QStringLiteral("exportNoticeText"));
    text->setWordWrap(true);
    row->addWidget(text, 1);
    return notice;
}

QWidget* ExportConfirmationDialog::buildFormatTiles(QWidget* parent) {
    auto* tiles = new QWidget(parent);
    auto* row = new QHBoxLayout(tiles);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // The tiles appear in this order. A format added to the enum also needs an entry here, or the
    // user cannot pick it.
    for (const ExportFormat format : {ExportFormat::csv, ExportFormat::excel, ExportFormat::pdf}) {
        auto* tile = new QToolButton(tiles);
        tile->setObjectName(QStringLiteral("exportFormatTile_") + apiValue(format));
        tile->setText(caption(format));
        tile->setCheckable(true);
        tile->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        tile->setIconSize(QSize(26, 26));
        tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        tile->setMinimumHeight(76);
        tile->setCursor(Qt::PointingHandCursor);
        // The format is captured by value because the loop variable is gone when the click comes.
        // clicked is used rather than toggled because setChecked in refresh does not emit it, so a
        // refresh cannot trigger another selection.
        connect(tile, &QToolButton::clicked, this, [this, format] { selectFormat(format); });
        row->addWidget(tile, 1);
        // Kept by format so refresh can compare each key with the current choice.
        m_tiles.insert(format, tile);
    }
    return tiles;
}

QWidget* ExportConfirmationDialog::buildSummary(QWidget* parent) {
    auto* summary = new QFrame(parent);
    summary->setObjectName(QStringLiteral("exportSummary"));
    themedstyle::set(summary, [](const ThemeColors& theme) {
        return QStringLiteral("#exportSummary { background: %1; border: 1px solid %2; border-radius: 8px; }")
            .arg(AppTheme::css(theme.inputFill), AppTheme::css(theme.divider));
    });
    auto* layout = new QVBoxLayout(summary);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(8);
    layout->addWidget(exportDialogLabel(QStringLiteral("Export Parameters & Scope:"), 12, true, summary));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(1, 1);
    // Adds a row below those already in the grid, so the optional query row needs no fixed row
    // numbers, and returns the value label for callers that change it later.
    const auto addRow = [grid, summary](const QString& name, const QString& value) {
        const int at = grid->rowCount();
        auto* nameLabel = exportDialogLabel(name, 12, false, summary);
        nameLabel->setProperty("role", "muted");
        auto* valueLabel = exportDialogLabel(value, 12, true, summary);
        valueLabel->setWordWrap(true);
        grid->addWidget(nameLabel, at, 0, Qt::AlignTop);
        grid->addWidget(valueLabel, at, 1);
        return valueLabel;
    };
    addRow(QStringLiteral("Record Category:"), typeCode(m_category));
    // An absent or empty filter gets no row, rather than a row with a blank value.
    if (m_query && !m_query->isEmpty())
        addRow(QStringLiteral("Query Filter:"), *m_query);
    // Agrees with what is sent, because confirm leaves the request's maxRows at its default, which
    // is this same constant.
    addRow(QStringLiteral("Max Rows Bound:"), display::counted(ExportRequest::kMaxRows, u"record"));
    // Starts empty; refresh fills it in at the end of construction and after each change of the
    // range.
    m_rangeValue = addRow(QStringLiteral("Date Range:"), QString());
    m_rangeValue->setObjectName(QStringLiteral("exportDateRangeValue"));
    layout->addLayout(grid);
    return summary;
}

QWidget* ExportConfirmationDialog::buildRangeRow(QWidget* parent) {
    auto* range = new QWidget(parent);
    auto* row = new QHBoxLayout(range);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_rangeButton = new QPushButton(range);
    m_rangeButton->setObjectName(QStringLiteral("exportDateRangeButton"));
    m_rangeButton->setProperty("variant", "outlined");
    m_rangeButton->setIcon(AppIcons::icon(QStringLiteral("date_range"), &ThemeColors::primary));
    // The returned task is dropped here, so chooseDateRange has to deal with its own errors; no
    // caller is waiting to catch them.
    connect(m_rangeButton, &QPushButton::clicked, this, [this] { chooseDateRange(); });
    row->addWidget(m_rangeButton);
    m_clearRange = new QToolButton(range);
    m_clearRange->setObjectName(QStringLiteral("exportClearDateRange"));
    m_clearRange->setToolTip(QStringLiteral("Clear Date Filter"));
    m_clearRange->setIcon(AppIcons::icon(QStringLiteral("clear"), &ThemeColors::textMuted));
    m_clearRange->setAutoRaise(true);
    connect(m_clearRange, &QToolButton::clicked, this, &ExportConfirmationDialog::clearDateRange);
    row->addWidget(m_clearRange);
    row->addStretch(1);
    return range;
}

QWidget* ExportConfirmationDialog::buildActions(QWidget* parent) {
    auto* actions = new QWidget(parent);
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), actions);
    cancel->setObjectName(QStringLiteral("exportCancelButton"));
    cancel->setProperty("variant", "text");
    // Rejecting leaves the shared slot untouched, so the waiting caller gets nullopt.
    connect(cancel, &QPushButton::clicked, this, &OverlayDialog::reject);
    // Qt reads a single ampersand in a button text as the mark of a shortcut key, so it has to be
    // escaped to show up in "Confirm & Export".
    auto* confirmButton = new QPushButton(withLiteralAmpersands(QStringLiteral("Confirm & Export")), actions);
    confirmButton->setObjectName(QStringLiteral("exportConfirmButton"));
    confirmButton->setProperty("variant", "filled");
    confirmButton->setIcon(AppIcons::icon(QStringLiteral("check"), &ThemeColors::onPrimary));
    connect(confirmButton, &QPushButton::clicked, this, &ExportConfirmationDialog::confirm);
    row->addWidget(cancel);
    row->addWidget(confirmButton);
    return actions;
}

// Derives everything that depends on the choice from m_format and m_range, so a handler only sets
// its member and calls this. Running it again without a change gives the same display.
void ExportConfirmationDialog::refresh() {
    for (auto it = m_tiles.begin(); it != m_tiles.end(); ++it) {
        const bool selected = it.key() == m_format;
        QToolButton* tile = it.value();
        // Also needed when the chosen tile is clicked again: Qt has then already unchecked it, and
        // this checks it once more, so one format stays marked.
        tile->setChecked(selected);
        tile->setIcon(
            AppIcons::icon(iconName(it.key()), selected ? &ThemeColors::primary : &ThemeColors::textMuted));
        // The first arg call fills %1 with the border width, and the second fills %2 to %5 in one
        // pass. A selected tile gets a 2px border, a tinted background and bold text; the others
        // get 1px, a transparent background and normal weight.
        themedstyle::set(tile, [selected](const ThemeColors& theme) {
            return QStringLiteral(
                       "QToolButton { border: %1px solid %2; border-radius: 10px; background: %3; color: %4; "
                       "font-weight: %5; padding: 8px; }")
                .arg(selected ? 2 : 1)
                .arg(AppTheme::css(selected ? theme.primary : theme.divider),
                     selected ? AppTheme::tint(theme.primary) : QStringLiteral("transparent"),
                     AppTheme::css(selected ? theme.primary : theme.textMuted),
                     selected ? QStringLiteral("bold") : QStringLiteral("normal"));
        });
    }
    m_rangeValue->setText(m_range ? display::day(m_range->first) + QStringLiteral(" to ") +
                                        display::day(m_range->last)
                                  : QStringLiteral("All Historical Dates"));
    m_rangeButton->setText(m_range ? QStringLiteral("Change Date Range")
                                   : QStringLiteral("Filter Date Range"));
    // The clear button shows only while there is a range to clear.
    m_clearRange->setVisible(m_range.has_value());
}

void ExportConfirmationDialog::selectFormat(ExportFormat format) {
    m_format = format;
    refresh();
}

QCoro::Task<> ExportConfirmationDialog::chooseDateRange() {
    // The dialog may be closed and deleted while the picker is open. The guarded pointer turns
    // null then, whereas this would dangle.
    const QPointer<ExportConfirmationDialog> self(this);
    try {
        QCoro::Task<std::optional<DateRange>> picking =
            DateRangePicker::pickRange(this, firstSelectableDay(), lastSelectableDay(), m_range);
        const std::optional<DateRange> chosen = co_await std::move(picking);
        // Comes before any member is touched after the wait. The null test has to be first, since
        // isFinished may only be called on a dialog that still exists. A finished dialog has given
        // its answer, so a late range is dropped.
        if (!self || self->isFinished())
            co_return;
        // Leaving the picker without a choice keeps the earlier range; only clearDateRange removes
        // it.
        if (chosen)
            m_range = chosen;
        refresh();
        // Brings the keyboard focus back to this dialog after the picker.
        setFocus(Qt::OtherFocusReason);
    } catch (const std::exception& error) {
        // A failed picker is only logged; the dialog stays usable with the range it had.
        qCWarning(lcExportDialogs) << "The date range picker failed:" << error.what();
    }
}

void ExportConfirmationDialog::clearDateRange() {
    m_range.reset();
    refresh();
}

void ExportConfirmationDialog::confirm() {
    // A second trigger after the dialog has finished must not write the answer again.
    if (isFinished())
        return;
    ExportRequest request;
    request.category = m_category;
    request.format = m_format;
    if (m_range) {
        // Both ends are set to midnight local time, but only their days reach the query: a range
        // from 3 to 9 March 2024 is sent as 2024-03-03 and 2024-03-09. Without a range both dates
        // stay absent and no date parameters are sent.
        request.dateFrom = QDateTime(m_range->first, QTime(0, 0));
        request.dateTo = QDateTime(m_range->last, QTime(0, 0));
    }
    // Passed on as received; trimming and dropping a blank text happen when the query parameters
    // are built.
    request.query = m_query;
    *m_answer = request;
    // Has to follow the write to the shared slot, because closing is what lets the waiting caller
    // go on and read it.
    accept();
}
