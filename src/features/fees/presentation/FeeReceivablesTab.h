#pragma once

#include "features/fees/data/models/FeeInvoiceModel.h"

#include <QList>
#include <QWidget>

class FeeReceivablesRosterModel;
class FeeRowDelegate;
class FeesPage;
class FigureCard;
class ListStateView;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;

// The fees page's outstanding dues: four figure cards over the receivables report (the last adds
// the two oldest aging buckets), "Export Aging Roster" to preview the report as CSV, and the roster
// of invoices still owed. A progress ring replaces all of it while a load runs. A report never
// read shows unknown figures and the failure with a Retry, never zeros and "nothing owed"; a failed
// reload keeps the last report's rows, marked as not current, under unknown figures. Reads the
// page's state only.
class FeeReceivablesTab final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeeReceivablesTab)

public:
    enum Card { TotalOutstanding, TotalOverdue, Aging0To30, AgingOver60 };

    explicit FeeReceivablesTab(FeesPage& page);

    FigureCard* card(Card card) const { return m_cards.at(card); }
    QPushButton* exportButton() const { return m_export; }
    QListView* list() const { return m_list; }
    FeeReceivablesRosterModel* model() const { return m_model; }
    bool isLoadingShown() const;
    // The roster's states: its empty page is "nothing outstanding".
    ListStateView* rosterState() const { return m_roster; }
    // The line saying the report could not be read; hidden after a good read.
    QLabel* unreadLabel() const { return m_unread; }
    // Where the button `id` of a row is painted, in the list's viewport.
    QRect buttonRect(int row, const QString& id) const;
    // Whether roster rows carry "Collect" (only once the page can collect a fee).
    void setOffersCollect(bool offers);

signals:
    void collectRequested(const FeeInvoiceModel& invoice);

private:
    QWidget* buildContent();
    void showState();
    void previewRoster();

    FeesPage& m_page;
    QStackedWidget* m_stack = nullptr;
    QList<FigureCard*> m_cards;
    QLabel* m_unread = nullptr;
    QPushButton* m_export = nullptr;
    ListStateView* m_roster = nullptr;
    QListView* m_list = nullptr;
    FeeReceivablesRosterModel* m_model = nullptr;
    FeeRowDelegate* m_delegate = nullptr;
};
