#include "features/fees/presentation/FeeReceivablesTab.h"

#include "core/di/ServiceLocator.h"
#include "core/utils/DisplayText.h"
#include "features/fees/data/models/FeeCurrency.h"
#include "features/fees/presentation/CsvPreviewDialog.h"
#include "features/fees/presentation/FeeFigureCardGrid.h"
#include "features/fees/presentation/FeeListParts.h"
#include "features/fees/presentation/FeeReceivablesRosterModel.h"
#include "features/fees/presentation/FeeRowDelegate.h"
#include "features/fees/presentation/FeesPage.h"
#include "features/fees/presentation/FeesPageParts.h"
#include "features/fees/services/FeeReads.h"
#include "features/fees/services/FinancialExportService.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/FigureCard.h"
#include "ui/widgets/FittingScrollArea.h"
#include "ui/widgets/ListStateView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kRosterMinimumHeight = 140;

// The tab's content asks its scroll area for the least height its wrapped texts and the roster's
// least room need at a width, not for the roster's preferred height, so the tab scrolls only in a
// window lower than that.
class ReceivablesContent final : public QWidget {
public:
    using QWidget::QWidget;
    int heightForWidth(int width) const override {
        return layout() ? layout()->totalMinimumHeightForWidth(width) : QWidget::heightForWidth(width);
    }
};

} // namespace

FeeReceivablesTab::FeeReceivablesTab(FeesPage& page)
    : m_page(page) {
    setObjectName(QStringLiteral("feeReceivablesTab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // In a low window the tab scrolls as a whole rather than squeezing the cards' texts.
    layout->addWidget(fittingScrollArea(buildContent(), this));
    const ReadState<OutstandingReceivablesModel>* read = m_page.reads().receivables();
    // Connected before the roster follows the read, so its rows are the read's when it redraws.
    connect(read, &ReadStatus::changed, this, &FeeReceivablesTab::showRead);
    showRead();
    m_roster->follow(
        read, [read] { return read->value() ? int(read->value()->invoices.size()) : 0; },
        [this] { return m_model->rowCount(); });
}

FigureCard* FeeReceivablesTab::card(Card card) const {
    return m_cardGrid->card(card);
}

QWidget* FeeReceivablesTab::buildContent() {
    auto* content = new ReceivablesContent(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_cardGrid = new FeeFigureCardGrid(content);
    const struct {
        QColor accent;
        const char* icon;
        const char* title;
    } specs[] = {
        {feesparts::kAccent, "account_balance_wallet", "Total Outstanding"},
        {feesparts::kRed, "warning", "Total Overdue"},
        {QColor(0x44, 0x8A, 0xFF), "access_time", "Aging: 0 - 30 Days"},
        {QColor(0xFF, 0x57, 0x22), "priority_high", "Aging: > 60 Days"},
    };
    for (const auto& spec : specs) {
        m_cardGrid->addCard(new FigureCard(QString::fromLatin1(spec.title), QString::fromLatin1(spec.icon),
                                           ThemedColour::fixed(spec.accent), FigureCard::Look(), content));
    }
    card(TotalOverdue)->setCaption(QStringLiteral("Past payment deadline"));
    card(Aging0To30)->setCaption(QStringLiteral("Current / recent dues"));
    card(AgingOver60)->setCaption(QStringLiteral("High-risk overdue balance"));
    column->addWidget(m_cardGrid);
    column->addSpacing(16);

    auto* heading = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Overdue & Outstanding Invoices Roster"), content);
    title->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold;"));
    heading->addWidget(title, 1);
    m_export = new QPushButton(QStringLiteral("Export Aging Roster"), content);
    m_export->setObjectName(QStringLiteral("exportAgingRoster"));
    m_export->setProperty("variant", "outlined");
    m_export->setIcon(AppIcons::icon(QStringLiteral("download"), ThemedColour::fixed(feesparts::kAccent)));
    connect(m_export, &QPushButton::clicked, this, &FeeReceivablesTab::previewRoster);
    heading->addWidget(m_export);
    column->addLayout(heading);
    column->addSpacing(8);

    const feelistparts::ListArea area =
        feelistparts::listArea(QStringLiteral("check_circle_outline"),
                               QStringLiteral("No overdue or outstanding invoices reported by backend."),
                               QStringLiteral("The outstanding dues could not be loaded"), content);
    m_roster = area.states;
    connect(m_roster, &ListStateView::retryRequested, this, [this] { m_page.reads().readReceivables(); });
    m_list = area.list;
    m_list->setObjectName(QStringLiteral("receivablesRoster"));
    m_model = new FeeReceivablesRosterModel(this);
    m_delegate = new FeeRowDelegate(this);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    // Takes the height the cards leave; the tab scrolls only when that is less than room for a
    // couple of rows or the failed read's heading and Retry.
    m_roster->setMinimumHeight(kRosterMinimumHeight);
    column->addWidget(m_roster, 1);
    connect(m_delegate, &FeeRowDelegate::buttonClicked, this, [this](int row, const QString& id) {
        if (row >= 0 && row < m_model->rowCount() && id == FeeReceivablesRosterModel::kCollectButton)
            emit collectRequested(m_model->invoices().at(row));
    });
    return content;
}

void FeeReceivablesTab::showRead() {
    const ReadState<OutstandingReceivablesModel>& read = *m_page.reads().receivables();
    const OutstandingReceivablesModel& report = read.valueOrEmpty();
    // The figures stand while the report is known; the roster alone tells a failed read, once.
    const bool known = read.isKnown();
    const auto figure = [known](const Money& amount) {
        return known ? std::optional<QString>(formatCurrency(amount)) : std::nullopt;
    };
    card(TotalOutstanding)->setFigure(figure(report.totalOutstanding));
    card(TotalOutstanding)
        ->setCaption(known ? display::counted(report.totalInvoicesCount, u"unpaid invoice") : QString());
    card(TotalOverdue)->setFigure(figure(report.totalOverdue));
    card(Aging0To30)->setFigure(figure(report.aging0To30));
    card(AgingOver60)->setFigure(figure(report.aging61To90 + report.agingOver90));
    m_cardGrid->refit();
    // A preview of a report that is not known would read as its figures.
    m_export->setEnabled(known);
    // The model shares the report's list, so only a list that a read replaced resets the rows.
    if (m_model->invoices().constData() != report.invoices.constData() ||
        m_model->invoices().size() != report.invoices.size())
        m_model->setInvoices(report.invoices);
}

void FeeReceivablesTab::previewRoster() {
    const ReadState<OutstandingReceivablesModel>& read = *m_page.reads().receivables();
    if (!read.isKnown())
        return;
    const QString csv = sl<FinancialExportService>().exportReceivablesToCsv(*read.value());
    CsvPreviewDialog::show(this, QStringLiteral("outstanding_receivables_aging.csv"), csv);
}

void FeeReceivablesTab::setOffersCollect(bool offers) {
    m_model->setOffersCollect(offers);
}

QRect FeeReceivablesTab::buttonRect(int row, const QString& id) const {
    const QModelIndex index = m_model->index(row);
    return m_delegate->buttonRect(m_list->visualRect(index), index, id, m_list->font());
}
