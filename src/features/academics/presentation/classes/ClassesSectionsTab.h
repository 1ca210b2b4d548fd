#pragma once

#include "features/academics/presentation/classes/ClassListModel.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QWidget>

class ClassesPage;
class ClassTileDelegate;
class ListStateView;
class QBoxLayout;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QScrollArea;
class RosterTableModel;
class RosterTableView;

// The classes page's first tab: the class list card (tiles with their sections and, by role, the
// approval or change-request actions) beside the selected section's details and its roster.
//
// The roster follows the page's roster read (of the chosen class and section; idle while none is
// chosen); its filter works on the rows already read and sends nothing. A failed read says why and
// offers a retry, keeping the rows of the section's last good read under a not-current notice.
//
// Writes by role: "New Section" for school or branch administrators (disabled while no real class is
// selected); approving and rejecting a pending class for school administrators; a change request on
// an approved class for branch administrators. A class whose decision is running takes no second one.
class ClassesSectionsTab final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClassesSectionsTab)

public:
    enum class RosterView { Idle, Loading, Empty, Failed, Table };

    explicit ClassesSectionsTab(ClassesPage* page);

    // What the controls do.
    void openCreateSectionDialog();
    void openChangeRequestDialog(const QString& classId);
    QCoro::Task<> approveClass(QString classId);
    void openRejectDialog(const QString& classId);

    // Read back by tests.
    QListView* classList() const { return m_classList; }
    ListStateView* classListState() const { return m_classState; }
    // The selected section's summary card.
    QWidget* summaryCard() const { return m_summaryCard; }
    const ClassListModel& classModel() const { return *m_classModel; }
    QLabel* classCountLabel() const { return m_classCount; }
    QLabel* summaryTitle() const { return m_summaryTitle; }
    // The chosen class's approval chip.
    QLabel* summaryApproval() const { return m_summaryApproval; }
    QPushButton* newSectionButton() const { return m_newSection; }
    QLineEdit* rosterFilter() const { return m_rosterFilter; }
    const RosterTableModel& rosterModel() const { return *m_rosterModel; }
    RosterTableView* rosterTable() const { return m_rosterTable; }
    ListStateView* rosterState() const { return m_rosterState; }
    // The page of the roster's state view now shown.
    RosterView rosterView() const;
    QLabel* rosterEmptyTitle() const { return m_emptyTitle; }
    bool isDeciding(const QString& classId) const { return m_deciding.contains(classId); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildClassCard();
    QWidget* buildDetails();
    void refresh();
    void applyLayout();
    void fitClassList();
    void onAction(const QString& classId, int action);

    ClassesPage* m_page;
    ClassListModel* m_classModel = nullptr;
    ClassTileDelegate* m_classDelegate = nullptr;
    RosterTableModel* m_rosterModel = nullptr;
    QSet<QString> m_deciding;
    bool m_compact = false;

    QScrollArea* m_scroller = nullptr;
    QBoxLayout* m_split = nullptr;
    QFrame* m_classCard = nullptr;
    QLabel* m_classCount = nullptr;
    QListView* m_classList = nullptr;
    ListStateView* m_classState = nullptr;
    QWidget* m_summaryCard = nullptr;
    QWidget* m_summaryFacts = nullptr;
    QLabel* m_summaryBadge = nullptr;
    QLabel* m_summaryTitle = nullptr;
    QLabel* m_summaryApproval = nullptr;
    QLabel* m_teacher = nullptr;
    QLabel* m_room = nullptr;
    QLabel* m_capacity = nullptr;
    QLabel* m_supported = nullptr;
    QPushButton* m_newSection = nullptr;
    QLineEdit* m_rosterFilter = nullptr;
    ListStateView* m_rosterState = nullptr;
    QLabel* m_emptyTitle = nullptr;
    QLabel* m_idleText = nullptr;
    RosterTableView* m_rosterTable = nullptr;
};
