#pragma once

#include <QWidget>

class QGridLayout;

// The four activity cards: above the breakpoint two columns side by side (applications over
// support tickets, inquiries over audit), else one column (applications, inquiries, support
// tickets, audit).
class ActivityColumns final : public QWidget {
public:
    static constexpr int kTwoColumnsAbove = 900;

    ActivityColumns(QWidget* applications, QWidget* inquiries, QWidget* supportTickets, QWidget* audit,
                    QWidget* parent = nullptr);
    ActivityColumns(const ActivityColumns&) = delete;
    ActivityColumns& operator=(const ActivityColumns&) = delete;

    static bool twoColumnsForWidth(int width) { return width > kTwoColumnsAbove; }
    bool isTwoColumns() const { return m_twoColumns; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(bool twoColumns);

    QGridLayout* m_grid = nullptr;
    QWidget* m_applications;
    QWidget* m_inquiries;
    QWidget* m_supportTickets;
    QWidget* m_audit;
    bool m_twoColumns = false;
};
