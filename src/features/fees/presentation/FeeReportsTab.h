#pragma once

#include <QHash>
#include <QWidget>

class FeesPage;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;

// The fees page's financial reports for a period the user picks: the server's statement of cash
// flows with its net figure, "Export Statement CSV" to preview it, and the period's collections by
// payment method as wrapping tiles. A progress ring replaces all of it while a load runs. Reads
// the page's state; a period choice goes through the page. Figures never read show as unknown, and
// a failed read says so above the statement.
class FeeReportsTab final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeeReportsTab)

public:
    // Pairs of label and the code sent as "preset", in the drop-down's order.
    static const QList<QPair<QString, QString>>& presets();

    explicit FeeReportsTab(FeesPage& page);

    QComboBox* periodBox() const { return m_period; }
    QPushButton* exportButton() const { return m_export; }
    QLabel* periodLabel() const { return m_periodText; }
    QLabel* netLabel() const { return m_net; }
    QFrame* netBox() const { return m_netBox; }
    // The amount shown beside a statement row's label ("Fee Collections:").
    QString statementValue(const QString& label) const;
    // The tiles' texts, one "name|total|count" line per payment method, in order; empty when none.
    QStringList tileTexts() const;
    QLabel* noCollectionsLabel() const { return m_noCollections; }
    // The red line saying the reports could not be read; hidden after a good read.
    QLabel* failureLabel() const { return m_failure; }
    bool isLoadingShown() const;
    // Whether the net figure is shown as a gain (green) rather than a loss (red).
    bool netShownAsGain() const { return m_netGain; }

private:
    QWidget* buildContent();
    QFrame* buildPeriodCard(QWidget* parent);
    QFrame* buildStatementCard(QWidget* parent);
    QFrame* buildCollectionsCard(QWidget* parent);
    QFrame* buildTotalsBox(const QString& heading, const QColor& colour, const QStringList& rows,
                           QWidget* parent);
    void showState();
    void showCollections();
    void previewStatement();

    FeesPage& m_page;
    QStackedWidget* m_stack = nullptr;
    QComboBox* m_period = nullptr;
    QPushButton* m_export = nullptr;
    QLabel* m_periodText = nullptr;
    QLabel* m_failure = nullptr;
    QHash<QString, QLabel*> m_values;
    QFrame* m_netBox = nullptr;
    QLabel* m_net = nullptr;
    bool m_netGain = true;
    QWidget* m_tiles = nullptr;
    QLabel* m_noCollections = nullptr;
};
