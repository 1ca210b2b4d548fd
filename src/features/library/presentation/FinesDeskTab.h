#pragma once

#include "features/library/presentation/FineWriteDialog.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>

class SchoolScope;
class FineCardDelegate;
class FineListModel;
class LibraryDeskReads;
class LibraryRemoteRepository;
class ListStateView;
class QListView;
class QToolButton;

// "Fines & Penalties": the outstanding fines the server lists, with payment and waiver. The cards
// and their states follow the desk's fines read.
// A fine's buttons stay disabled from the moment its write is confirmed until a reload shows the
// fine's new status, so one fine cannot be paid twice by a quick second click.
class FinesDeskTab final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FinesDeskTab)
public:
    FinesDeskTab(LibraryDeskReads& reads, const SchoolScope& school,
                 std::function<LibraryRemoteRepository*()> repository, QWidget* parent = nullptr);
    ~FinesDeskTab() override;

    QToolButton* refreshButton() const { return m_refresh; }
    QListView* list() const { return m_list; }
    FineListModel* model() const { return m_model; }
    ListStateView* listState() const { return m_listState; }

    // Opens the pay or waive dialog of the fine in `row`; none for a busy or settled fine.
    FineWriteDialog* openDialog(int row, FineWrite::Kind kind);
    FineWriteDialog* openedDialog() const { return m_dialog; }
    void resetForNewSchool();

private:
    QCoro::Task<> runWrite(QPointer<FineWriteDialog> dialog, FineWrite write);
    void showFines();
    void updateBusy();

    LibraryDeskReads& m_reads;
    std::function<LibraryRemoteRepository*()> m_repository;
    // A write's answer that comes after a switch to another school is not shown.
    const SchoolScope& m_school;
    QToolButton* m_refresh;
    FineListModel* m_model;
    QListView* m_list;
    FineCardDelegate* m_delegate;
    ListStateView* m_listState;
    QSet<QString> m_running;        // fines whose write is under way
    QSet<QString> m_awaitingReload; // fines written (or perhaps written) whose new status is not yet shown
    QPointer<FineWriteDialog> m_dialog; // lives on the window, not on this tab
};
