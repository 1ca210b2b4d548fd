/*
 * Shows a period's cash flow statement and its fee collections, with a choice of period, a CSV
 * preview and Retry. The constructor builds the widgets once and without figures; showRead() then
 * fills them from the page's reports read and runs again at each change of it. The period box and
 * Retry only ask for a read and write no figure themselves. m_values links a statement line's text
 * to the label that holds its amount, so the boxes must be built before showRead() first runs.
 */
#include "features/fees/presentation/FeeReportsTab.h"

#include "core/di/ServiceLocator.h"
#include "core/utils/DisplayText.h"
#include "features/fees/data/models/FeeCurrency.h"
#include "features/fees/presentation/CsvPreviewDialog.h"
#include "features/fees/presentation/FeesPage.h"
#include "features/fees/presentation/FeesPageParts.h"
#include "features/fees/services/FeeReads.h"
#include "features/fees/services/FinancialExportService.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ReadableInk.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/FigureCard.h"
#include "ui/widgets/FlowLayout.h"
#include "ui/widgets/ListStateView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A fixed width keeps the tiles equal however long a method's name is; the name wraps instead.
constexpr int kTileWidth = 220;

// These texts are the words shown and also the keys of m_values. The boxes and showRead() must
// therefore use the same constants, and no two may be equal.
const QString kFeeCollections = QStringLiteral("Fee Collections:");
const QString kOtherIncome = QStringLiteral("Other Income:");
const QString kTotalInflow = QStringLiteral("Total Inflow:");
const QString kExpenses = QStringLiteral("Operating Expenses:");
const QString kPayroll = QStringLiteral("Staff Payroll:");
const QString kRefunds = QStringLiteral("Fee Refunds:");
const QString kTotalOutflow = QStringLiteral("Total Outflow:");

// The sheet selects by object name, so the border stays on the card and is not passed on to the
// widgets inside it. `filled` also paints the theme's card colour as the ground. The writer holds
// copies of both arguments because it runs again after this function has returned.
QFrame* outlinedCard(const QString& name, QWidget* parent, bool filled = false) {
    auto* card = new QFrame(parent);
    card->setObjectName(name);
    themedstyle::set(card, [name, filled](const ThemeColors& theme) {
        return QStringLiteral("#%1 { border: 1px solid %2; border-radius: 10px; %3 }")
            .arg(name, AppTheme::css(theme.divider),
                 filled ? QStringLiteral("background: %1;").arg(AppTheme::css(theme.card)) : QString());
    });
    return card;
}

// For sheets that name no colour of the theme and so are set once. Plain text format shows
// characters such as < as they are, where a label would otherwise guess whether its text is
// markup.
QLabel* styled(const QString& text, const QString& css, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(css);
    return label;
}

// A label whose sheet names colours of the theme: written again at each theme change.
QLabel* themedLabel(const QString& text, themedstyle::Writer css, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    themedstyle::set(label, std::move(css));
    return label;
}

QString secondaryStyle(const ThemeColors& theme) {
    return QStringLiteral("color: %1; font-size: 12px;").arg(AppTheme::css(theme.textSecondary));
}

// Builds the tile of one payment method, with name, total and count from top to bottom.
// tileTexts() finds the three labels by their object names and uses them without a check, so a
// renamed or dropped label must be changed there too.
QWidget* methodTile(const PaymentMethodBreakdown& method, QWidget* parent) {
    auto* tile = new QFrame(parent);
    tile->setObjectName(QStringLiteral("feeMethodTile"));
    tile->setFixedWidth(kTileWidth);
    themedstyle::set(tile, [](const ThemeColors& theme) {
        return QStringLiteral("#feeMethodTile { border: 1px solid %1; border-radius: 8px; }")
            .arg(AppTheme::css(theme.divider));
    });
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(0);
    auto* name = styled(method.displayName, QStringLiteral("font-size: 13px; font-weight: bold;"), tile);
    name->setObjectName(QStringLiteral("tileName"));
    name->setWordWrap(true);
    column->addWidget(name);
    column->addSpacing(4);
    // The ink is worked out inside the writer because it depends on the card colour, which changes
    // with the theme.
    auto* total = themedLabel(formatCurrency(method.total), themedstyle::Writer([](const ThemeColors& theme) {
                                  return QStringLiteral("font-size: 15px; font-weight: bold; color: %1;")
                                      .arg(readableink::on(feesparts::kAccent, theme.card).name());
                              }),
                              tile);
    total->setObjectName(QStringLiteral("tileTotal"));
    column->addWidget(total);
    auto* count = themedLabel(
        display::counted(method.count, u"transaction"), themedstyle::Writer([](const ThemeColors& theme) {
            return QStringLiteral("color: %1; font-size: 11px;").arg(AppTheme::css(theme.textMuted));
        }),
        tile);
    count->setObjectName(QStringLiteral("tileCount"));
    column->addWidget(count);
    return tile;
}

} // namespace

// The list is built at the first call and lives on, so the returned reference stays valid. Each
// pair's code becomes the item's data in the period box: it is what choosePreset() receives and
// what showRead() looks up.
const QList<QPair<QString, QString>>& FeeReportsTab::presets() {
    static const QList<QPair<QString, QString>> list = {
        {QStringLiteral("Today"), QStringLiteral("TODAY")},
        {QStringLiteral("This Week"), QStringLiteral("THIS_WEEK")},
        {QStringLiteral("This Month"), QStringLiteral("THIS_MONTH")},
        {QStringLiteral("This Quarter"), QStringLiteral("THIS_QUARTER")},
        {QStringLiteral("This Year"), QStringLiteral("THIS_YEAR")},
    };
    return list;
}

// The order counts: the content is built first, since showRead() writes to its labels and follow()
// needs its states widget.
FeeReportsTab::FeeReportsTab(FeesPage& page)
    : m_page(page) {
    setObjectName(QStringLiteral("feeReportsTab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the viewport's width, so the tab scrolls in height alone.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content is built without a parent; setWidget() hands it to the scroll area, which then
    // owns it.
    scroll->setWidget(buildContent());
    layout->addWidget(scroll);
    const ReadState<FeeReportsRead>* read = m_page.reads().reports();
    // Connected before the statement's states follow the read, so its figures are the read's when
    // they redraw.
    connect(read, &ReadStatus::changed, this, &FeeReportsTab::showRead);
    // Connecting does not repeat an earlier change, and the labels hold no figures yet, so the
    // present state is written once by hand.
    showRead();
    // The states work with row counts, so the whole statement counts as one row when the read
    // holds a value and as none otherwise. The same function serves for the rows read and the rows
    // shown, as there is no model here whose rows could differ.
    const auto statements = [read] { return read->value() ? 1 : 0; };
    m_state->follow(read, statements, statements);
    connect(m_state, &ListStateView::retryRequested, this, [this] { m_page.reads().readReports(); });
}

QWidget* FeeReportsTab::buildContent() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // The period card sits outside the states widget, so another period can be chosen while the
    // statement gives way to the progress ring or the failed read.
    column->addWidget(buildPeriodCard(content));
    auto* reports = new QWidget(content);
    auto* cards = new QVBoxLayout(reports);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(16);
    cards->addWidget(buildStatementCard(reports));
    cards->addWidget(buildCollectionsCard(reports));
    // Takes up spare height, so the two cards keep to the top and are not stretched.
    cards->addStretch(1);
    // The period's reports are always a statement: there is no empty text to show.
    m_state = new ListStateView(reports, new QWidget(content),
                                {QStringLiteral("The financial reports could not be loaded")}, content);
    m_state->setObjectName(QStringLiteral("feeReportState"));
    column->addWidget(m_state, 1);
    return content;
}

QFrame* FeeReportsTab::buildPeriodCard(QWidget* parent) {
    QFrame* card = outlinedCard(QStringLiteral("feePeriodCard"), parent);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(0);
    row->addWidget(styled(QStringLiteral("Reporting Period:"), QStringLiteral("font-weight: bold;"), card));
    row->addSpacing(12);
    m_period = new ChoiceBox(card);
    m_period->setObjectName(QStringLiteral("reportPeriod"));
    for (const auto& [label, code] : presets())
        m_period->addItem(label, code);
    row->addWidget(m_period);
    row->addStretch(1);
    m_export = new QPushButton(QStringLiteral("Export Statement CSV"), card);
    m_export->setObjectName(QStringLiteral("exportStatementCsv"));
    m_export->setProperty("variant", "outlined");
    m_export->setIcon(AppIcons::icon(QStringLiteral("download"), ThemedColour::fixed(feesparts::kAccent)));
    row->addWidget(m_export);
    // `activated` comes for the item already selected too, which reloads the same period.
    connect(m_period, &QComboBox::activated, this,
            [this](int index) { m_page.reads().choosePreset(m_period->itemData(index).toString()); });
    connect(m_export, &QPushButton::clicked, this, &FeeReportsTab::previewStatement);
    return card;
}

// Builds a tinted box with one line for each text in `rows` and records each line's value label in
// m_values. The last text is taken as the total, so the order of `rows` matters. A text used in
// both boxes would leave only the later label in the map.
QFrame* FeeReportsTab::buildTotalsBox(const QString& heading, const QColor& colour, const QStringList& rows,
                                      QWidget* parent) {
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("feeTotalsBox"));
    const QColor tint = AppTheme::withAlpha(colour, 15);
    // Both colours come from the box's own colour and not from the theme, so this sheet is written
    // once.
    box->setStyleSheet(
        QStringLiteral("#feeTotalsBox { background: %1; border: 1px solid %2; border-radius: 8px; }")
            .arg(AppTheme::css(tint), AppTheme::css(AppTheme::withAlpha(colour, 51))));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(0);
    // The tint lets the card show through, so the ink is chosen against the tint laid over the
    // card's colour. It is captured by value because the writer outlives this call.
    const auto inkIn = [colour, tint](const ThemeColors& theme) {
        return readableink::on(colour, readableink::over(tint, theme.card));
    };
    column->addWidget(
        themedLabel(heading, themedstyle::Writer([inkIn](const ThemeColors& theme) {
                        return QStringLiteral("color: %1; font-weight: bold;").arg(inkIn(theme).name());
                    }),
                    box));
    column->addSpacing(8);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The last row is the box's total, under a divider.
        if (i == rows.size() - 1)
            column->addWidget(dialogchrome::divider(box));
        column->addWidget(feesparts::profileRow(rows.at(i), QString(), box));
        // The lookup relies on profileRow() naming its value label "value:" followed by the line's
        // text, as in "value:Total Inflow:". The value itself stays empty until showRead() writes
        // it.
        m_values.insert(rows.at(i), box->findChild<QLabel*>(QStringLiteral("value:") + rows.at(i)));
    }
    return box;
}

QFrame* FeeReportsTab::buildStatementCard(QWidget* parent) {
    // Filled with the theme's card colour, which is the ground that the inks of the boxes in it
    // are worked out against.
    QFrame* card = outlinedCard(QStringLiteral("feeStatementCard"), parent, true);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    auto* heading = new QHBoxLayout;
    heading->addWidget(styled(QStringLiteral("Consolidated Statement of Cash Flows"),
                              QStringLiteral("font-size: 16px; font-weight: bold;"), card),
                       1);
    m_periodText = themedLabel({}, themedstyle::Writer(secondaryStyle), card);
    m_periodText->setObjectName(QStringLiteral("reportPeriodText"));
    heading->addWidget(m_periodText);
    column->addLayout(heading);
    column->addWidget(dialogchrome::divider(card));

    // Equal stretch factors share the width evenly, although one box has three lines and the other
    // four.
    auto* boxes = new QHBoxLayout;
    boxes->setSpacing(16);
    boxes->addWidget(buildTotalsBox(QStringLiteral("TOTAL CASH INFLOWS"), feesparts::kGreen,
                                    {kFeeCollections, kOtherIncome, kTotalInflow}, card),
                     1);
    boxes->addWidget(buildTotalsBox(QStringLiteral("TOTAL CASH OUTFLOWS"), feesparts::kRed,
                                    {kExpenses, kPayroll, kRefunds, kTotalOutflow}, card),
                     1);
    column->addLayout(boxes);
    column->addSpacing(4);

    // The box gets no colours here: they depend on the net figure, so showRead() sets them.
    m_netBox = new QFrame(card);
    m_netBox->setObjectName(QStringLiteral("feeNetBox"));
    auto* net = new QHBoxLayout(m_netBox);
    net->setContentsMargins(16, 16, 16, 16);
    net->addWidget(styled(QStringLiteral("NET OPERATING CASH FLOW:"),
                          QStringLiteral("font-size: 14px; font-weight: bold;"), m_netBox),
                   1);
    m_net = styled({}, {}, m_netBox);
    m_net->setObjectName(QStringLiteral("reportNetCashFlow"));
    net->addWidget(m_net);
    column->addWidget(m_netBox);
    return card;
}

QFrame* FeeReportsTab::buildCollectionsCard(QWidget* parent) {
    QFrame* card = outlinedCard(QStringLiteral("feeCollectionsCard"), parent);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(styled(QStringLiteral("Fee Collection Breakdown by Payment Method"),
                             QStringLiteral("font-size: 14px; font-weight: bold;"), card));
    // This text and the tiles take turns: showCollections() shows one and hides the other.
    m_noCollections = themedLabel(QStringLiteral("No collections recorded in this period."),
                                  themedstyle::Writer(secondaryStyle), card);
    column->addWidget(m_noCollections);
    m_tiles = new QWidget(card);
    // The layout installs itself on the widget given as its parent, and showCollections() reaches
    // it through layout().
    new FlowLayout(m_tiles, 12);
    column->addWidget(m_tiles);
    return card;
}

// Writes the state of the read into the tab. valueOrEmpty() lets the fields be used even when
// nothing is held, so `known`, and not the amounts, decides whether a figure appears. Otherwise an
// empty report would read as a period with no money moved.
void FeeReportsTab::showRead() {
    const ReadState<FeeReportsRead>& read = *m_page.reads().reports();
    // Brings the box in line with the preset the reads hold. Setting the index from code does not
    // emit `activated`, so this starts no new read. findData() gives -1 for a code that is not in
    // the list, and the selection then stays as it is.
    const int chosen = m_period->findData(m_page.reads().reportPreset());
    if (chosen >= 0)
        m_period->setCurrentIndex(chosen);
    const FeeReportsRead& reports = read.valueOrEmpty();
    const FinancialSummaryModel& summary = reports.summary;
    const bool known = read.isKnown();
    // A known zero is shown as an amount; the mark for unknown stands only for a report that is
    // not known.
    const auto figure = [known](const Money& amount) {
        return known ? formatCurrency(amount) : display::kUnknown.toString();
    };
    m_export->setEnabled(known);
    m_periodText->setText(known ? feesparts::periodText(summary.startDate, summary.endDate) : QString());
    const QList<QPair<QString, Money>> figures = {
        {kFeeCollections, summary.totalFeeCollection}, {kOtherIncome, summary.totalOtherIncome},
        {kTotalInflow, summary.totalInflow},           {kExpenses, summary.totalExpenses},
        {kPayroll, summary.totalPayrollExpenses},      {kRefunds, summary.totalRefunds},
        {kTotalOutflow, summary.totalOutflow},
    };
    // The seven texts are the three and four lines of the two boxes, so each finds its label. One
    // added here but not to a box would find null.
    for (const auto& [label, amount] : figures)
        m_values.value(label)->setText(figure(amount));
    // Only a negative net counts as a loss: -200 turns the box red, while 0 and 200 turn it green.
    m_netGain = !summary.netCashFlow.isNegative();
    // An unknown net is neither a gain nor a loss.
    const QColor tint = !known ? feesparts::kGrey : m_netGain ? feesparts::kGreen : feesparts::kRed;
    const QColor ground = AppTheme::withAlpha(tint, 31);
    m_netBox->setStyleSheet(
        QStringLiteral("#feeNetBox { background: %1; border-radius: 8px; }").arg(AppTheme::css(ground)));
    m_net->setText(figure(summary.netCashFlow));
    // The ground is translucent, so the ink is chosen against the ground laid over the card. The
    // sign and the ground are captured by value, since a theme change can run the writer between
    // two reads. An unknown net takes the theme's plain text colour.
    themedstyle::set(m_net, [known, gain = m_netGain, ground](const ThemeColors& theme) {
        const QColor text = !known ? theme.text
                                   : readableink::on(gain ? feesparts::kDarkGreen : feesparts::kDarkRed,
                                                     readableink::over(ground, theme.card));
        return QStringLiteral("font-size: 18px; font-weight: bold; color: %1;").arg(text.name());
    });
    showCollections(known);
}

// Rebuilds the tiles from nothing at each change of the read, as no tile is matched to a method
// afterwards. A report that is not known gives an empty list, which also removes the tiles of the
// report before it.
void FeeReportsTab::showCollections(bool known) {
    const FeeReportsRead* reports = m_page.reads().reports()->value();
    const QList<PaymentMethodBreakdown> methods =
        known && reports ? reports->collections.methodBreakdown : QList<PaymentMethodBreakdown>();
    QLayout* flow = m_tiles->layout();
    // Deleting a layout item does not delete its widget. Without the first delete the old tile
    // would stay a child of m_tiles, where tileTexts() would still list it. The widget goes first
    // because it is reached through the item. Taking index 0 until null comes back empties the
    // layout.
    while (QLayoutItem* item = flow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const PaymentMethodBreakdown& method : methods)
        flow->addWidget(methodTile(method, m_tiles));
    // An empty list has two meanings, told apart here: a known report without collections gets the
    // sentence, an unknown one the mark.
    m_noCollections->setText(known ? QStringLiteral("No collections recorded in this period.")
                                   : display::kUnknown.toString());
    // Exactly one of the two is shown: the tiles for three methods, the text for none.
    m_noCollections->setVisible(methods.isEmpty());
    m_tiles->setVisible(!methods.isEmpty());
}

// Previews the summary already held and reads nothing anew. The button is disabled while the
// report is not known, and the check here keeps value() from being used then if the call comes all
// the same.
void FeeReportsTab::previewStatement() {
    const ReadState<FeeReportsRead>& read = *m_page.reads().reports();
    if (!read.isKnown())
        return;
    const QString csv = sl<FinancialExportService>().exportFinancialSummaryToCsv(read.value()->summary);
    CsvPreviewDialog::show(this, QStringLiteral("financial_summary_statement.csv"), csv);
}

// Gives the amount as it is shown now, so it may be the mark for unknown. `label` must be the full
// line text with its colon, such as "Total Inflow:"; another text gives an empty string.
QString FeeReportsTab::statementValue(const QString& label) const {
    const QLabel* value = m_values.value(label);
    return value ? value->text() : QString();
}

// Gives one text for each tile as name|total|count. Children are kept in the order they were
// created, so the texts follow the order of the report's methods.
QStringList FeeReportsTab::tileTexts() const {
    QStringList texts;
    for (const QObject* child : m_tiles->children()) {
        const auto* tile = qobject_cast<const QWidget*>(child);
        // The flow layout is itself a child of m_tiles, and the cast gives null for it.
        if (!tile)
            continue;
        texts << tile->findChild<QLabel*>(QStringLiteral("tileName"))->text() + u'|' +
                     tile->findChild<QLabel*>(QStringLiteral("tileTotal"))->text() + u'|' +
                     tile->findChild<QLabel*>(QStringLiteral("tileCount"))->text();
    }
    return texts;
}
