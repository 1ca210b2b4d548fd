#include "features/library/presentation/LibraryCirculationPage.h"

#include "core/di/ServiceLocator.h"
#include "core/platform/GlobalKeyHook.h"
#include "core/utils/DisplayText.h"
#include "features/auth/presentation/ActiveSchoolScope.h"
#include "features/library/data/repositories/LibraryRemoteRepository.h"
#include "features/library/presentation/CatalogueDeskTab.h"
#include "features/library/presentation/DeskTabWidget.h"
#include "features/library/presentation/FigureReadNotice.h"
#include "features/library/presentation/FinesDeskTab.h"
#include "features/library/presentation/IssueDeskTab.h"
#include "features/library/presentation/LibraryKpiCard.h"
#include "features/library/presentation/LibraryPalette.h"
#include "features/library/presentation/LoansDeskTab.h"
#include "features/library/presentation/ReturnDeskTab.h"
#include "features/library/presentation/StatusBanner.h"
#include "features/library/services/HardwareBarcodeScannerListener.h"
#include "features/library/services/LibraryDeskReads.h"
#include "features/library/services/LoanDeskReads.h"
#include "ui/school/SchoolScope.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/AspectGridLayout.h"
#include "ui/widgets/FittingScrollArea.h"
#include "ui/widgets/LazyTabs.h"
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
    , m_reads(new LibraryDeskReads(repository(), this))
    , m_lookups(new LoanDeskReads(repository(), this))
    , m_school(activeSchoolScope(this))
    , m_tabs(new DeskTabWidget)
    , m_banner(new StatusBanner)
    , m_issueTab(new IssueDeskTab(*m_lookups, *m_school, [this] { return repository(); }))
    , m_returnTab(new ReturnDeskTab(*m_lookups, *m_school, [this] { return repository(); })) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(16);
    layout->addWidget(buildHeaderBar());
    tabstrip::keepInView(m_tabs->tabBar());
    // The scan forms are built with the desk; each list when its tab is first shown.
    m_lazyTabs = new LazyTabs(m_tabs);
    const QList<std::pair<QWidget*, QString>> tabs{
        {fittingScrollArea(m_issueTab), QStringLiteral("Check-Out / Issue")},
        {fittingScrollArea(m_returnTab), QStringLiteral("Check-In / Return")},
        {m_lazyTabs->page([this] {
             auto* tab = new LoansDeskTab(*m_reads);
             connect(tab, &LoansDeskTab::returnRequested, this, &LibraryCirculationPage::handOverLoan);
             return tab;
         }),
         QStringLiteral("Active & Overdue Loans")},
        {m_lazyTabs->page([this] { return new CatalogueDeskTab(*m_reads); }),
         QStringLiteral("Book Catalogue & Copies")},
        {m_lazyTabs->page(
             [this] { return new FinesDeskTab(*m_reads, *m_school, [this] { return repository(); }); }),
         QStringLiteral("Fines & Penalties")}};
    // The two scan forms keep their size in a low window and scroll; the lists scroll themselves.
    for (const auto& [content, title] : tabs)
        tabstrip::setTitle(m_tabs->tabBar(), m_tabs->addTab(content, QString()), title);
    layout->addWidget(m_tabs, 1);
    // Below the tabs, whose contents start at their top: a message shortens the tabs from below
    // and moves nothing under the librarian's pointer.
    layout->addWidget(m_banner);

    connect(m_issueTab, &IssueDeskTab::statusMessage, this, &LibraryCirculationPage::setStatusMessage);
    connect(m_returnTab, &ReturnDeskTab::statusMessage, this, &LibraryCirculationPage::setStatusMessage);
    connect(m_issueTab, &IssueDeskTab::circulationChanged, this, &LibraryCirculationPage::loadInitialData);
    connect(m_returnTab, &ReturnDeskTab::circulationChanged, this, &LibraryCirculationPage::loadInitialData);

    m_scannerListener = std::make_unique<HardwareBarcodeScannerListener>(
        hook ? *hook : globalKeyHook(), [this](const QString& code) { handleBarcodeScanned(code); },
        [this](const GlobalKeyEvent& event) { return acceptsScannerKey(event); }, std::move(scannerClock));
    m_scannerListener->attach();
    for (ReadStatus* read : m_reads->all() + m_lookups->all())
        m_school->track(read);
    connect(m_school, &SchoolScope::cleared, this, &LibraryCirculationPage::clearSchoolData);
    connect(m_school, &SchoolScope::reloadRequested, this, &LibraryCirculationPage::loadInitialData);
    loadInitialData();
}

LibraryCirculationPage::~LibraryCirculationPage() {
    m_scannerListener->detach();
}

QWidget* LibraryCirculationPage::buildHeaderBar() {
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
    themedstyle::set(badge, [](const ThemeColors& theme) {
        return QStringLiteral("color: %1; background: %2; border-radius: 12px; padding: 4px 10px;")
            .arg(AppTheme::css(theme.success), AppTheme::css(theme.successContainer));
    });
    top->addAction(badge);
    auto* refresh = new QToolButton;
    refresh->setObjectName(QStringLiteral("libraryRefresh"));
    refresh->setIcon(AppIcons::icon(QStringLiteral("refresh"), &ThemeColors::primary));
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
    m_figuresNotice = new FigureReadNotice(m_reads->metrics());
    connect(m_figuresNotice, &FigureReadNotice::retryRequested, m_reads, &LibraryDeskReads::retryFigures);
    layout->addWidget(m_figuresNotice);
    connect(m_reads->metrics(), &ReadStatus::changed, this, &LibraryCirculationPage::showMetrics);
    showMetrics();
    return header;
}

LoansDeskTab* LibraryCirculationPage::loansTab() const {
    return static_cast<LoansDeskTab*>(m_lazyTabs->content(LoansTab));
}

CatalogueDeskTab* LibraryCirculationPage::catalogueTab() const {
    return static_cast<CatalogueDeskTab*>(m_lazyTabs->content(CatalogueTab));
}

FinesDeskTab* LibraryCirculationPage::finesTab() const {
    return static_cast<FinesDeskTab*>(m_lazyTabs->content(FinesTab));
}

LibraryRemoteRepository* LibraryCirculationPage::repository() const {
    ServiceLocator& locator = ServiceLocator::instance();
    return locator.isRegistered<LibraryRemoteRepository>() ? &locator.get<LibraryRemoteRepository>()
                                                           : nullptr;
}

void LibraryCirculationPage::loadInitialData() {
    m_reads->readAll();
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
    // The scanner may have typed the code into the field already: the same text is not set again.
    if (target->text() != code)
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
    // The desk is kept while the librarian is on another page: scans there are not for it.
    if (!isVisible())
        return false;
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

// The figures of the last good read while it is known; dashes before one, after a failed read and
// after a school switch. A figure the answer left out stays a dash.
void LibraryCirculationPage::showMetrics() {
    if (m_kpiCards.size() != 6)
        return;
    const ReadState<LibraryDashboardMetrics>* read = m_reads->metrics();
    const LibraryDashboardMetrics metrics = read->isKnown() ? *read->value() : LibraryDashboardMetrics{};
    const QList<std::optional<qint64>> counts = {metrics.totalCopies, metrics.availableCopies,
                                                 metrics.issuedCopies, metrics.overdueIssues,
                                                 metrics.activeMembers};
    for (int i = 0; i < counts.size(); ++i)
        m_kpiCards[i]->setValue(counts[i] ? std::optional<QString>(display::count(*counts[i]))
                                          : std::nullopt);
    const std::optional<Money>& fines = metrics.outstandingFines;
    m_kpiCards[5]->setValue(fines ? std::optional<QString>(display::wholeMoney(*fines)) : std::nullopt);
}

// The selections made from the old school's reads, and the entries typed for them, must not travel
// with the new school's headers; the reads themselves are forgotten by the school scope.
void LibraryCirculationPage::clearSchoolData() {
    m_issueTab->resetForNewSchool();
    m_returnTab->resetForNewSchool();
    if (auto* fines = static_cast<FinesDeskTab*>(m_lazyTabs->builtContent(FinesTab)))
        fines->resetForNewSchool();
    m_banner->setMessage(std::nullopt);
}
