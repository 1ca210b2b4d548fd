#pragma once

#include "features/library/data/models/BookIssue.h"

#include <QList>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

class CatalogueDeskTab;
class FigureReadNotice;
class FinesDeskTab;
class GlobalKeyHook;
class HardwareBarcodeScannerListener;
class IssueDeskTab;
class LazyTabs;
class LibraryDeskReads;
class LibraryKpiCard;
class LibraryRemoteRepository;
class LoanDeskReads;
class LoansDeskTab;
class QLineEdit;
class QTabWidget;
class ReturnDeskTab;
class SchoolScope;
class StatusBanner;
struct GlobalKeyEvent;

// The library circulation desk: six key figures, a status banner and five tabs, with the barcode
// scanner routed to the tab in front. The figures and the loans, catalogue and fines lists are the
// desk's reads (LibraryDeskReads); the figure cards and each tab's list state follow them, so a
// figure is known only after a good read and each failure is said once, where its content would be.
// The issue and return desks look up through LoanDeskReads. Both readers are given the library
// repository registered when the desk is built. The banner carries the scans, lookups and
// circulation messages.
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
    // Each list's tab is built when it is first shown; asking for one builds it.
    LoansDeskTab* loansTab() const;
    CatalogueDeskTab* catalogueTab() const;
    FinesDeskTab* finesTab() const;
    StatusBanner* banner() const { return m_banner; }
    QList<LibraryKpiCard*> kpiCards() const { return m_kpiCards; }
    // Says why the figures are unknown while their read failed.
    FigureReadNotice* figuresNotice() const { return m_figuresNotice; }
    LibraryDeskReads* reads() const { return m_reads; }
    LoanDeskReads* lookups() const { return m_lookups; }

    // Reads the figures and the three lists again.
    void loadInitialData();
    void handleBarcodeScanned(const QString& code);
    // Opens the return tab on a loan picked elsewhere on the desk, without a lookup.
    void handOverLoan(const BookIssue& loan);

private:
    QWidget* buildHeaderBar();
    void setStatusMessage(const QString& message);
    void showMetrics();
    bool acceptsScannerKey(const GlobalKeyEvent& event) const;
    void keepFocusedFieldText(QLineEdit* target);
    void clearSchoolData();
    LibraryRemoteRepository* repository() const;

    LibraryDeskReads* m_reads;
    LoanDeskReads* m_lookups;
    SchoolScope* m_school; // the desks' writes check their answers came under the school shown
    QTabWidget* m_tabs;
    StatusBanner* m_banner;
    IssueDeskTab* m_issueTab;
    ReturnDeskTab* m_returnTab;
    LazyTabs* m_lazyTabs = nullptr;
    QList<LibraryKpiCard*> m_kpiCards;
    FigureReadNotice* m_figuresNotice = nullptr;
    std::unique_ptr<HardwareBarcodeScannerListener> m_scannerListener;
};
