#include "features/library/presentation/LibraryCirculationPage.h"

#include "core/di/ServiceLocator.h"
#include "core/platform/GlobalKeyHook.h"
#include "core/utils/CountText.h"
#include "features/auth/presentation/ActiveSchoolScope.h"
#include "features/library/data/repositories/LibraryRemoteRepository.h"
#include "features/library/presentation/CatalogueDeskTab.h"
#include "features/library/presentation/DeskFailureText.h"
#include "features/library/presentation/DeskTabWidget.h"
#include "features/library/presentation/FinesDeskTab.h"
#include "features/library/presentation/IssueDeskTab.h"
#include "features/library/presentation/LibraryKpiCard.h"
#include "features/library/presentation/LibraryPalette.h"
#include "features/library/presentation/LoansDeskTab.h"
#include "features/library/presentation/ReturnDeskTab.h"
#include "features/library/presentation/StatusBanner.h"
#include "features/library/services/HardwareBarcodeScannerListener.h"
#include "ui/school/SchoolScope.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/AspectGridLayout.h"
#include "ui/widgets/FittingScrollArea.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/OverlayDialog.h"
#include "ui/widgets/PageHeading.h"
#include "ui/widgets/TabStrip.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <tuple>

namespace {
const QColor kTeal(0x00, 0x89, 0x7B);
constexpr int kOneRowOfFiguresAbove = 860;

bool isMemberNumber(const QString& code) {
    const QString upper = code.toUpper();
    return upper.startsWith(QLatin1String("MEM")) || upper.startsWith(QLatin1String("STU"));
}
} // namespace

LibraryCirculationPage::LibraryCirculationPage(GlobalKeyHook* hook, QWidget* parent,
                                               ScannerClock scannerClock)
    : QWidget(parent)
    , m_tabs(new DeskTabWidget)
    , m_banner(new StatusBanner)
    , m_issueTab(new IssueDeskTab([this] { return repository(); }))
    , m_returnTab(new ReturnDeskTab([this] { return repository(); })) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(16);
    layout->addWidget(buildHeaderBar());
    tabstrip::keepInView(m_tabs->tabBar());
    m_loansTab = new LoansDeskTab(*this);
    m_catalogueTab = new CatalogueDeskTab(*this);
    m_finesTab = new FinesDeskTab(*this, [this] { return repository(); });
    const QList<std::pair<QWidget*, QString>> tabs{
        {m_issueTab, QStringLiteral("Check-Out / Issue")},
        {m_returnTab, QStringLiteral("Check-In / Return")},
        {m_loansTab, QStringLiteral("Active & Overdue Loans")},
        {m_catalogueTab, QStringLiteral("Book Catalogue & Copies")},
        {m_finesTab, QStringLiteral("Fines & Penalties")}};
    for (const auto& [content, title] : tabs) {
        // The two scan forms keep their size in a low window and scroll; the lists scroll themselves.
        const bool form = content == m_issueTab || content == m_returnTab;
        tabstrip::setTitle(
            m_tabs->tabBar(),
            m_tabs->addTab(form ? static_cast<QWidget*>(fittingScrollArea(content)) : content, QString()),
            title);
    }
    layout->addWidget(m_tabs, 1);
    // Below the tabs, whose contents start at their top: a message shortens the tabs from below
    // and moves nothing under the librarian's pointer.
    layout->addWidget(m_banner);

    connect(m_issueTab, &IssueDeskTab::statusMessage, this, &LibraryCirculationPage::setStatusMessage);
    connect(m_returnTab, &ReturnDeskTab::statusMessage, this, &LibraryCirculationPage::setStatusMessage);
    connect(m_issueTab, &IssueDeskTab::circulationChanged, this, &LibraryCirculationPage::loadInitialData);
    connect(m_returnTab, &ReturnDeskTab::circulationChanged, this, &LibraryCirculationPage::loadInitialData);
    connect(m_loansTab, &LoansDeskTab::returnRequested, this, &LibraryCirculationPage::handOverLoan);

    m_scannerListener = std::make_unique<HardwareBarcodeScannerListener>(
        hook ? *hook : globalKeyHook(), [this](const QString& code) { handleBarcodeScanned(code); },
        [this](const GlobalKeyEvent& event) { return acceptsScannerKey(event); }, std::move(scannerClock));
    m_scannerListener->attach();
    auto* school = activeSchoolScope(this);
    for (RequestSequenceTracker* loads : {&m_metricsLoads, &m_loanLoads, &m_catalogLoads, &m_fineLoads})
        school->track(*loads);
    connect(school, &SchoolScope::cleared, this, &LibraryCirculationPage::clearSchoolData);
    connect(school, &SchoolScope::reloadRequested, this, &LibraryCirculationPage::loadInitialData);
    loadInitialData();
}

LibraryCirculationPage::~LibraryCirculationPage() {
    m_scannerListener->detach();
}

QWidget* LibraryCirculationPage::buildHeaderBar() {
    const ThemeColors& theme = AppTheme::current();
    auto* header = new QWidget;
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16); // as far from the heading as the tabs are from the figures
    auto* top = new PageHeading(QStringLiteral("Library Circulation & Resource Management"));
    top->setSubtitle(QStringLiteral("High-speed barcode circulation desk, student & staff book loan "
                                    "tracking, fines, and catalog inventory"));
    auto* badge = new QLabel;
    badge->setObjectName(QStringLiteral("scannerBadge"));
    badge->setText(QStringLiteral("USB Scanner Active"));
    // The theme's success pair keeps the badge readable on a light and on a dark page.
    badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 12px; padding: 4px 10px;")
                             .arg(AppTheme::css(theme.success), AppTheme::css(theme.successContainer)));
    top->addAction(badge);
    auto* refresh = new QToolButton;
    refresh->setObjectName(QStringLiteral("libraryRefresh"));
    refresh->setIcon(AppIcons::icon(QStringLiteral("refresh"), theme.primary));
    refresh->setToolTip(QStringLiteral("Refresh Library Data (Ctrl+R)"));
    refresh->setAutoRaise(true);
    connect(refresh, &QToolButton::clicked, this, &LibraryCirculationPage::loadInitialData);
    top->addAction(refresh);
    layout->addWidget(top);

    auto* strip = new QWidget;
    // Six figures in a row where they fit with their values whole, else two rows of three.
    auto* cards = new AspectGridLayout({{kOneRowOfFiguresAbove, 6}}, 3, 4.0, 8, strip);
    const QList<std::tuple<QString, QString, QColor>> figures = {
        {QStringLiteral("library_books"), QStringLiteral("Total Copies"), librarypalette::kBlue},
        {QStringLiteral("check_circle"), QStringLiteral("Available"), librarypalette::kGreen},
        {QStringLiteral("outbox"), QStringLiteral("Issued Loans"), librarypalette::kBlue},
        {QStringLiteral("warning"), QStringLiteral("Overdue Loans"), librarypalette::kRed},
        {QStringLiteral("groups"), QStringLiteral("Active Members"), kTeal},
        {QStringLiteral("payments"), QStringLiteral("Outstanding Fines"), librarypalette::kAmber},
    };
    for (const auto& [icon, label, colour] : figures) {
        auto* card = new LibraryKpiCard(icon, label, colour);
        cards->addWidget(card);
        m_kpiCards.append(card);
    }
    layout->addWidget(strip);
    showMetrics();
    return header;
}

LibraryRemoteRepository* LibraryCirculationPage::repository() const {
    ServiceLocator& locator = ServiceLocator::instance();
    return locator.isRegistered<LibraryRemoteRepository>() ? &locator.get<LibraryRemoteRepository>()
                                                           : nullptr;
}

void LibraryCirculationPage::loadInitialData() {
    loadDashboardMetrics();
    loadActiveLoans();
    loadCatalog();
    loadFines();
}

void LibraryCirculationPage::loadDashboardMetrics() {
    runDashboardMetrics();
}

void LibraryCirculationPage::loadActiveLoans() {
    const QString search = m_loanSearch;
    const bool overdueOnly = m_showOverdueOnly;
    runListLoad<BookIssue>(m_loanLoads, m_isLoadingLoans, m_activeLoans,
                           &LibraryCirculationPage::activeLoansChanged, m_loansTab->listState(),
                           [search, overdueOnly](LibraryRemoteRepository& library) {
                               return library.getActiveIssues(search, overdueOnly);
                           });
}

void LibraryCirculationPage::loadCatalog() {
    const QString search = m_catalogSearch;
    runListLoad<BookCopy>(
        m_catalogLoads, m_isLoadingCatalog, m_copies, &LibraryCirculationPage::copiesChanged,
        m_catalogueTab->listState(),
        [search](LibraryRemoteRepository& library) { return library.searchCopies(search); });
}

void LibraryCirculationPage::loadFines() {
    runListLoad<LibraryFine>(m_fineLoads, m_isLoadingFines, m_fines, &LibraryCirculationPage::finesChanged,
                             m_finesTab->listState(),
                             [](LibraryRemoteRepository& library) { return library.getFines(); });
}

QCoro::Task<> LibraryCirculationPage::runDashboardMetrics() {
    LibraryRemoteRepository* library = repository();
    if (!library)
        co_return;
    const qint64 ticket = m_metricsLoads.next();
    QPointer<LibraryCirculationPage> self(this);
    try {
        const LibraryDashboardMetrics metrics = co_await library->getDashboardMetrics();
        if (!self || !m_metricsLoads.isLatest(ticket))
            co_return;
        m_metrics = metrics;
        showMetrics();
    } catch (...) {
        if (self && m_metricsLoads.isLatest(ticket))
            setStatusMessage(readFailureText(std::current_exception()));
    }
}

// The three lists load alike: the filters as they stand when the load starts, the answer applied
// only when no newer load of the same list was started meanwhile.
template <typename Item>
QCoro::Task<> LibraryCirculationPage::runListLoad(RequestSequenceTracker& loads, bool& loading,
                                                  QList<Item>& list,
                                                  void (LibraryCirculationPage::*changed)(),
                                                  ListStateView* state, ListFetch<Item> fetch) {
    LibraryRemoteRepository* library = repository();
    if (!library)
        co_return;
    const qint64 ticket = loads.next();
    loading = true;
    state->beginRead();
    emit loadingChanged();
    QPointer<LibraryCirculationPage> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<QList<Item>> read = fetch(*library);
        QList<Item> items = co_await std::move(read);
        if (self && loads.isLatest(ticket)) {
            list = std::move(items);
            emit(this->*changed)();
            state->showRows(int(list.size()));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !loads.isLatest(ticket))
        co_return;
    loading = false;
    emit loadingChanged();
    if (failure) {
        const QString reason = readFailureText(failure);
        state->showFailure(reason);
        setStatusMessage(reason);
    }
}

void LibraryCirculationPage::handleBarcodeScanned(const QString& rawCode) {
    const QString code = rawCode.trimmed();
    if (code.isEmpty())
        return;
    setStatusMessage(QStringLiteral("Hardware Barcode Scanned: ") + code);
    QLineEdit* target = nullptr;
    switch (m_tabs->currentIndex()) {
    case IssueTab:
        target = isMemberNumber(code) ? m_issueTab->memberField() : m_issueTab->copyField();
        break;
    case ReturnTab:
        target = m_returnTab->returnField();
        break;
    default:
        break;
    }
    keepFocusedFieldText(target);
    if (!target)
        return;
    target->setText(code);
    if (target == m_issueTab->memberField())
        m_issueTab->lookupMember(code);
    else if (target == m_issueTab->copyField())
        m_issueTab->lookupCopy(code);
    else
        m_returnTab->lookupLoan(code);
}

// The scanner types into whatever field has the focus. A desk field that the code is not meant for
// gets its own text back; the target field is overwritten with the code anyway.
void LibraryCirculationPage::keepFocusedFieldText(QLineEdit* target) {
    auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!focused || focused == target || !isAncestorOf(focused))
        return;
    const QString typed = m_scannerListener->lastBurst();
    const int cursor = focused->cursorPosition();
    const QString text = focused->text();
    if (typed.isEmpty() || cursor < typed.size() || text.mid(cursor - typed.size(), typed.size()) != typed)
        return;
    focused->setText(text.left(cursor - typed.size()) + text.mid(cursor));
    focused->setCursorPosition(cursor - typed.size());
}

bool LibraryCirculationPage::acceptsScannerKey(const GlobalKeyEvent& event) const {
    const QWidget* top = window();
    if (!event.window || !top->windowHandle() || event.window != top->windowHandle())
        return false;
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    return OverlayDialog::openDialog(const_cast<LibraryCirculationPage*>(this)) == nullptr;
}

void LibraryCirculationPage::handOverLoan(const BookIssue& loan) {
    m_returnTab->returnField()->setText(loan.accessionNumber);
    m_returnTab->showLoan(loan);
    m_tabs->setCurrentIndex(ReturnTab);
}

void LibraryCirculationPage::setStatusMessage(const QString& message) {
    m_banner->setMessage(message);
}

void LibraryCirculationPage::showMetrics() {
    if (m_kpiCards.size() != 6)
        return;
    const QList<std::optional<qint64>> counts = {m_metrics.totalCopies, m_metrics.availableCopies,
                                                 m_metrics.issuedCopies, m_metrics.overdueIssues,
                                                 m_metrics.activeMembers};
    for (int i = 0; i < counts.size(); ++i)
        m_kpiCards[i]->setValue(counts[i] ? std::optional<QString>(countText(*counts[i])) : std::nullopt);
    const std::optional<Money>& fines = m_metrics.outstandingFines;
    m_kpiCards[5]->setValue(fines ? std::optional<QString>(QStringLiteral("PKR ") + fines->format(0, true))
                                  : std::nullopt);
}

// What the old school's reads showed, and the selections made from them, must not travel with the
// new school's headers.
void LibraryCirculationPage::clearSchoolData() {
    m_issueTab->resetForNewSchool();
    m_returnTab->resetForNewSchool();
    m_finesTab->resetForNewSchool();
    m_metrics = {};
    m_activeLoans.clear();
    m_copies.clear();
    m_fines.clear();
    showMetrics();
    emit activeLoansChanged();
    emit copiesChanged();
    emit finesChanged();
    for (ListStateView* state :
         {m_loansTab->listState(), m_catalogueTab->listState(), m_finesTab->listState()})
        state->clear();
    m_banner->setMessage(std::nullopt);
}
