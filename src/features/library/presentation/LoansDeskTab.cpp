#include "features/library/presentation/LoansDeskTab.h"

#include "core/network/FailureMessage.h"
#include "core/utils/Clock.h"
#include "features/library/presentation/CellButtonDelegate.h"
#include "features/library/presentation/DueStatusDelegate.h"
#include "features/library/presentation/LoansTableModel.h"
#include "features/library/services/ActiveLoansCsv.h"
#include "features/library/services/LibraryDeskReads.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/ColumnShares.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"
#include "ui/widgets/SnackBar.h"
#include "ui/widgets/TwoLineCellDelegate.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kMeasuredRows = 100;
} // namespace

LoansDeskTab::LoansDeskTab(LibraryDeskReads& reads, QWidget* parent)
    : QWidget(parent)
    , m_reads(reads)
    , m_search(new QLineEdit)
    , m_overdueOnly(new QCheckBox(QStringLiteral("Show Overdue Only")))
    , m_export(new QPushButton(QStringLiteral("Export Loans (CSV)")))
    , m_refresh(new QToolButton)
    , m_model(new LoansTableModel(this))
    , m_table(new QTableView)
    , m_returnButtons(new CellButtonDelegate(this))
    , m_empty(new ActionEmptyState(QStringLiteral("menu_book"), QString(), QString()))
    , m_listState(new ListStateView(m_table, m_empty, {QStringLiteral("The loans could not be loaded")})) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_search->setPlaceholderText(QStringLiteral("Search active loans by title, accession #, or borrower..."));
    m_search->addAction(AppIcons::icon(QStringLiteral("search"), &ThemeColors::textMuted),
                        QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true);
    top->addWidget(m_search, 1);
    top->addWidget(m_overdueOnly);
    m_export->setIcon(AppIcons::icon(QStringLiteral("download"), &ThemeColors::primary));
    top->addWidget(m_export);
    m_refresh->setIcon(AppIcons::icon(QStringLiteral("refresh"), &ThemeColors::primary));
    m_refresh->setToolTip(QStringLiteral("Refresh"));
    m_refresh->setAutoRaise(true);
    top->addWidget(m_refresh);
    layout->addLayout(top);

    m_table->setModel(m_model);
    // The first column's text lines up with its title, which the header pads by 10 px.
    auto* issues = new TwoLineCellDelegate(m_table);
    issues->setInset(10);
    m_table->setItemDelegateForColumn(LoansTableModel::IssueColumn, issues);
    m_table->setItemDelegateForColumn(LoansTableModel::BorrowerColumn, new TwoLineCellDelegate(m_table));
    m_table->setItemDelegateForColumn(LoansTableModel::TitleColumn, new TwoLineCellDelegate(m_table));
    m_table->setItemDelegateForColumn(LoansTableModel::DueDateColumn, new DueStatusDelegate(m_table));
    m_table->setItemDelegateForColumn(LoansTableModel::ActionColumn, m_returnButtons);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(40);
    // What tells loans apart (the issue number, the dates, the status with its days) is as wide as it
    // reads; the borrower and the title share the rest, the title the larger part, and give way in a
    // narrow window.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Measured on the rows in view and those around them, not on a thousand rows at each answer:
    // the figures of a column share one format, so a sample that size reads them as wide as the rest.
    m_table->horizontalHeader()->setResizeContentsPrecision(kMeasuredRows);
    QList<int> shares(LoansTableModel::ColumnCount, 0);
    shares[LoansTableModel::BorrowerColumn] = 2;
    shares[LoansTableModel::TitleColumn] = 3;
    new ColumnShares(m_table, shares);
    layout->addWidget(m_listState, 1);

    // Every read of the list, also the desk's own after a loan or a return, searches what the field
    // holds; typing alone reads nothing.
    connect(m_search, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_reads.setLoanSearch(text); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { m_reads.readLoans(); });
    connect(m_overdueOnly, &QCheckBox::toggled, this, [this](bool checked) {
        m_reads.setShowOverdueOnly(checked);
        m_reads.readLoans();
    });
    connect(m_refresh, &QToolButton::clicked, this, [this] { m_reads.readLoans(); });
    connect(m_export, &QPushButton::clicked, this, &LoansDeskTab::exportLoans);
    connect(m_returnButtons, &CellButtonDelegate::clicked, this,
            [this](int row) { emit returnRequested(m_model->loan(row)); });
    // The table takes each answer before the list state counts it.
    const ReadState<LibraryDeskReads::Loans>* loans = m_reads.loans();
    connect(loans, &ReadStatus::changed, this, &LoansDeskTab::showLoans);
    const auto rows = [loans] { return loans->value() ? int(loans->value()->loans.size()) : 0; };
    m_listState->follow(loans, rows, rows);
    connect(m_listState, &ListStateView::stateChanged, this, &LoansDeskTab::updateState);
    connect(m_listState, &ListStateView::retryRequested, this, [this] { m_reads.readLoans(); });
    showLoans();
}

// A new answer replaces the rows, a forgotten read empties them; while a read runs or after it
// failed the last good rows stay.
void LoansDeskTab::showLoans() {
    const ReadState<LibraryDeskReads::Loans>* read = m_reads.loans();
    if (read->isCurrent()) {
        m_model->setLoans(read->value()->loans);
        // The empty text names the filter of the read whose answer it is.
        m_empty->setTitle(read->value()->overdueOnly ? QStringLiteral("No overdue loans found.")
                                                     : QStringLiteral("No active borrowed books."));
    } else if (!read->hasValue() && m_model->rowCount() > 0) {
        m_model->setLoans({});
    }
    updateState();
}

// Only the answer of the last read, and only when it succeeded: while a read runs the table may hold
// another filter's rows, and after a failed one rows the server may no longer hold.
bool LoansDeskTab::canExport() const {
    return !m_exporting && m_listState->isCurrent() && m_model->rowCount() > 0;
}

void LoansDeskTab::updateState() {
    m_export->setEnabled(canExport());
}

void LoansDeskTab::exportLoans() {
    if (canExport())
        runExport();
}

QCoro::Task<> LoansDeskTab::runExport() {
    // Exactly the rows the table shows: those of the latest load that was applied.
    QList<BookIssue> loans = m_model->loans();
    const QDate today = Clock::now().date();
    m_exporting = true;
    updateState();
    QPointer<LoansDeskTab> self(this);
    QString failure;
    try {
        auto saveTask = activeloans::save(std::move(loans), today);
        co_await std::move(saveTask);
    } catch (const std::exception& error) {
        failure = failureMessage(error);
    }
    if (!self)
        co_return;
    m_exporting = false;
    updateState();
    if (failure.isEmpty())
        SnackBar::show(this, QStringLiteral("Exported active loans to sanitized CSV file."),
                       SnackBar::Kind::Success);
    else
        SnackBar::show(this, QStringLiteral("Local CSV export failed: ") + failure, SnackBar::Kind::Error);
}
