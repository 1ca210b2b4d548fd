#pragma once

#include "core/utils/RequestSequenceTracker.h"
#include "features/library/data/models/BookCopy.h"
#include "features/library/data/models/BookIssue.h"
#include "features/library/data/models/LibraryDashboardMetrics.h"
#include "features/library/data/models/LibraryFine.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>
#include <memory>
#include <optional>

class GlobalKeyHook;
class HardwareBarcodeScannerListener;
class IssueDeskTab;
class LibraryKpiCard;
class LibraryRemoteRepository;
class ProgressRing;
class QLineEdit;
class QTabWidget;
class ReturnDeskTab;
class StatusBanner;
struct GlobalKeyEvent;

// The library circulation desk: six key figures, a status banner and five tabs, with the barcode
// scanner routed to the tab in front. The loans, catalogue and fines lists are loaded here and
// offered to their tabs through the accessors and change signals below.
class LibraryCirculationPage final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LibraryCirculationPage)
public:
    enum Tab { IssueTab, ReturnTab, LoansTab, CatalogueTab, FinesTab };

    // Without a hook the platform's global key hook is used.
    explicit LibraryCirculationPage(GlobalKeyHook* hook = nullptr, QWidget* parent = nullptr);
    ~LibraryCirculationPage() override;

    QTabWidget* tabs() const { return m_tabs; }
    IssueDeskTab* issueTab() const { return m_issueTab; }
    ReturnDeskTab* returnTab() const { return m_returnTab; }
    StatusBanner* banner() const { return m_banner; }
    QList<LibraryKpiCard*> kpiCards() const { return m_kpiCards; }
    const LibraryDashboardMetrics& metrics() const { return m_metrics; }

    const QList<BookIssue>& activeLoans() const { return m_activeLoans; }
    const QList<BookCopy>& copies() const { return m_copies; }
    const QList<LibraryFine>& fines() const { return m_fines; }
    bool isLoadingLoans() const { return m_isLoadingLoans; }
    bool isLoadingCatalog() const { return m_isLoadingCatalog; }
    bool isLoadingFines() const { return m_isLoadingFines; }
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

signals:
    void activeLoansChanged();
    void copiesChanged();
    void finesChanged();

private:
    QWidget* buildHeaderBar();
    QWidget* buildListTab(ProgressRing*& ring);
    QCoro::Task<> runDashboardMetrics();
    QCoro::Task<> runActiveLoans();
    QCoro::Task<> runCatalog();
    QCoro::Task<> runFines();
    void setStatusMessage(const QString& message);
    void showMetrics();
    void showLoading();
    bool acceptsScannerKey(const GlobalKeyEvent& event) const;
    void keepFocusedFieldText(QLineEdit* target);
    void watchSchool();
    void onSchoolChanged();
    LibraryRemoteRepository* repository() const;

    QTabWidget* m_tabs;
    StatusBanner* m_banner;
    IssueDeskTab* m_issueTab;
    ReturnDeskTab* m_returnTab;
    QList<LibraryKpiCard*> m_kpiCards;
    ProgressRing* m_loansRing = nullptr;
    ProgressRing* m_catalogRing = nullptr;
    ProgressRing* m_finesRing = nullptr;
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
    std::optional<QString> m_schoolId;
};
