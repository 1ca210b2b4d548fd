#pragma once

#include "features/fees/data/models/FeeInvoiceModel.h"

#include <QWidget>

class FeeFigureCardGrid;
class FeeReceivablesRosterModel;
class FeeRowDelegate;
class FeesPage;
class FigureCard;
class ListStateView;
class QLabel;
class QListView;
class QPushButton;

// The fees page's outstanding dues: four figure cards over the receivables report (the last adds
// the two oldest aging buckets), "Export Aging Roster" to preview the report as CSV, and the roster
// of invoices still owed, all following the page's receivables read. The cards show their figures
// while the report is known (also while it is read again) and the dash otherwise; the roster keeps
// its rows while a read runs, and tells a failed read once, with Retry: in place of the rows, or
// over the last report's rows marked as not current. Never zeros or "nothing owed" for a report
// that was not read.
class FeeReceivablesTab final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeeReceivablesTab)

public:
    enum Card { TotalOutstanding, TotalOverdue, Aging0To30, AgingOver60 };

    explicit FeeReceivablesTab(FeesPage& page);

    FigureCard* card(Card card) const;
    FeeFigureCardGrid* cardGrid() const { return m_cardGrid; }
    QPushButton* exportButton() const { return m_export; }
    QListView* list() const { return m_list; }
    FeeReceivablesRosterModel* model() const { return m_model; }
    // The roster's states: its empty page is "nothing outstanding".
    ListStateView* rosterState() const { return m_roster; }
    // Where the button `id` of a row is painted, in the list's viewport.
    QRect buttonRect(int row, const QString& id) const;
    // Whether roster rows carry "Collect" (only once the page can collect a fee).
    void setOffersCollect(bool offers);

signals:
    void collectRequested(const FeeInvoiceModel& invoice);

private:
    QWidget* buildContent();
    void showRead();
    void previewRoster();

    FeesPage& m_page;
    FeeFigureCardGrid* m_cardGrid = nullptr;
    QPushButton* m_export = nullptr;
    ListStateView* m_roster = nullptr;
    QListView* m_list = nullptr;
    FeeReceivablesRosterModel* m_model = nullptr;
    FeeRowDelegate* m_delegate = nullptr;
};
