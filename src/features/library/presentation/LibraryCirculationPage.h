#pragma once

#include "core/utils/RequestSequenceTracker.h"
#include "features/library/data/models/BookCopy.h"
#include "features/library/data/models/BookIssue.h"
#include "features/library/data/models/LibraryDashboardMetrics.h"
#include "features/library/data/models/LibraryFine.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class CatalogueDeskTab;
class FinesDeskTab;
class GlobalKeyHook;
class HardwareBarcodeScannerListener;
class IssueDeskTab;
class LibraryKpiCard;
class LibraryRemoteRepository;
class ListStateView;
class LoansDeskTab;
class QLineEdit;
class QTabWidget;
class ReturnDeskTab;
class StatusBanner;
struct GlobalKeyEvent;

// The library circulation desk: six key figures, a status banner and five tabs, with the barcode
// scanner routed to the tab in front. The loans, catalogue and fines lists are loaded here and
// offered to their tabs through the accessors and change signals below; each tab's list state follows
// its list's reads. A failed load keeps the rows shown, marked not current, and says so in the
// banner; an answer to a superseded load is dropped.
class LibraryCirculationPage final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LibraryCirculationPage)
public:
    enum Tab { IssueTab, ReturnTab, LoansTab, CatalogueTab, FinesTab };

    // What the scanner times key presses by; without one, the steady clock.
    using ScannerClock = std::function<std::chrono::nanoseconds()>;

    // Without a hook the platform's global key hook is used.
    explicit LibraryCirculationPage(GlobalKeyHook* hook = nullptr, QWidget* parent = nullptr,
                                    ScannerClock scannerClock = {});
    ~LibraryCirculationPage() override;

    QTabWidget* tabs() const { return m_tabs; }
    IssueDeskTab* issueTab() const { return m_issueTab; }
    ReturnDeskTab* returnTab() const { return m_returnTab; }
    LoansDeskTab* loansTab() const { return m_loansTab; }
    CatalogueDeskTab* catalogueTab() const { return m_catalogueTab; }
    FinesDeskTab* finesTab() const { return m_finesTab; }
    StatusBanner* banner() const { return m_banner; }
    QList<LibraryKpiCard*> kpiCards() const { return m_kpiCards; }
    const LibraryDashboardMetrics& metrics() const { return m_metrics; }

    const QList<BookIssue>& activeLoans() const { return m_activeLoans; }
    const QList<BookCopy>& copies() const { return m_copies; }
    const QList<LibraryFine>& fines() const { return m_fines; }
    bool isLoadingLoans() const { return m_isLoadingLoans; }
    bool isLoadingCatalog() const { return m_isLoadingCatalog; }
    bool isLoadingFines() const { return m_isLoadingFines; }
    bool showOverdueOnly() const { return m_showOverdueOnly; }
    // What the loans and catalogue lists are filtered by; each change takes effect with its next load.
    void setLoanSearch(const QString& text) { m_loanSearch = text; }
    void setShowOverdueOnly(bool overdueOnly) { m_showOverdueOnly = overdueOnly; }
    void setCatalogSearch(const QString& text) { m_catalogSearch = text; }

    void loadInitialData();
    void loadDashboardMetrics();
    void loadActiveLoans();
    void loadCatalog();
    void loadFines();
    void handleBarcodeScanned(const QString& code);
    // Opens the return tab on a loan picked elsewhere on the desk, without a lookup.
    void handOverLoan(const BookIssue& loan);

signals:
    void activeLoansChanged();
    void copiesChanged();
    void finesChanged();
    // One of the three lists started or finished loading.
    void loadingChanged();

private:
    template <typename Item>
    using ListFetch = std::function<QCoro::Task<QList<Item>>(LibraryRemoteRepository&)>;

    QWidget* buildHeaderBar();
    QCoro::Task<> runDashboardMetrics();
    template <typename Item>
    QCoro::Task<> runListLoad(RequestSequenceTracker& loads, bool& loading, QList<Item>& list,
                              void (LibraryCirculationPage::*changed)(), ListStateView* state,
                              ListFetch<Item> fetch);
    void setStatusMessage(const QString& message);
    void showMetrics();
    bool acceptsScannerKey(const GlobalKeyEvent& event) const;
    void keepFocusedFieldText(QLineEdit* target);
    void clearSchoolData();
    LibraryRemoteRepository* repository() const;

    QTabWidget* m_tabs;
    StatusBanner* m_banner;
    IssueDeskTab* m_issueTab;
    ReturnDeskTab* m_returnTab;
    LoansDeskTab* m_loansTab = nullptr;
    CatalogueDeskTab* m_catalogueTab = nullptr;
    FinesDeskTab* m_finesTab = nullptr;
    QList<LibraryKpiCard*> m_kpiCards;
    std::unique_ptr<HardwareBarcodeScannerListener> m_scannerListener;

    LibraryDashboardMetrics m_metrics;
    QList<BookIssue> m_activeLoans;
    QList<BookCopy> m_copies;
    QList<LibraryFine> m_fines;
    bool m_isLoadingLoans = false;
    bool m_isLoadingCatalog = false;
    bool m_isLoadingFines = false;
    QString m_loanSearch;
    bool m_showOverdueOnly = false;
    QString m_catalogSearch;
    RequestSequenceTracker m_metricsLoads;
    RequestSequenceTracker m_loanLoads;
    RequestSequenceTracker m_catalogLoads;
    RequestSequenceTracker m_fineLoads;
};
