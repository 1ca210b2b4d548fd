#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class AspectGridLayout;
class DashboardReads;
class FigureCard;
class QLabel;
class QPushButton;

// The school's view of the dashboard: for a super administrator a banner and a console button
// back to the platform view, then the three report cards, each following its report's read, and
// the quick actions.
class CampusOverviewView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CampusOverviewView)

public:
    struct QuickAction {
        QString label;
        QString iconName;
        QString route;
    };
    static const QList<QuickAction>& quickActions();
    static constexpr int kCardColumnsAbove = 900;

    explicit CampusOverviewView(QWidget* parent = nullptr);

    void setContext(const QString& schoolName, bool isSuperAdmin);
    // The cards follow the reports of `reads`, which outlives the view.
    void follow(const DashboardReads* reads);

    QWidget* banner() const { return m_banner; }
    QLabel* bannerText() const { return m_bannerText; }
    QPushButton* backToMainMenuButton() const { return m_backButton; }
    QPushButton* consoleButton() const { return m_consoleButton; }
    QLabel* subtitle() const { return m_subtitle; }
    AspectGridLayout* cardGrid() const { return m_cardGrid; }
    FigureCard* studentsCard() const { return m_students; }
    FigureCard* attendanceCard() const { return m_attendance; }
    FigureCard* feeCard() const { return m_fees; }
    QList<QPushButton*> quickActionButtons() const { return m_quickButtons; }

signals:
    // A card's Retry: its report could not be read.
    void retryRequested();

private:
    static void openPlatformConsole();
    void render();

    QPointer<const DashboardReads> m_reads;
    QWidget* m_banner = nullptr;
    QLabel* m_bannerText = nullptr;
    QPushButton* m_backButton = nullptr;
    QPushButton* m_consoleButton = nullptr;
    QLabel* m_subtitle = nullptr;
    AspectGridLayout* m_cardGrid = nullptr;
    FigureCard* m_students = nullptr;
    FigureCard* m_attendance = nullptr;
    FigureCard* m_fees = nullptr;
    QList<QPushButton*> m_quickButtons;
};
