#pragma once

#include <QHash>
#include <QWidget>

class FeesPage;
class ListStateView;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

// The fees page's financial reports for a period the user picks: the server's statement of cash
// flows with its net figure, "Export Statement CSV" to preview it, and the period's collections by
// payment method as wrapping tiles, following the page's reports read. The statement and the tiles
// stay while the reports are read again; a figure shows only while the reports are known, the dash
// otherwise. A read that failed says so once, with Retry: in place of the statement when none was
// read, or over the last one marked as not current.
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
    // The amount shown beside a statement row's label ("Fee Collections:").
    QString statementValue(const QString& label) const;
    // The tiles' texts, one "name|total|count" line per payment method, in order; empty when none.
    QStringList tileTexts() const;
    QLabel* noCollectionsLabel() const { return m_noCollections; }
    // The statement and the tiles as the reports read allows them: ring, shown, or failed.
    ListStateView* reportState() const { return m_state; }
    // Whether the net figure is shown as a gain (green) rather than a loss (red).
    bool netShownAsGain() const { return m_netGain; }

private:
    QWidget* buildContent();
    QFrame* buildPeriodCard(QWidget* parent);
    QFrame* buildStatementCard(QWidget* parent);
    QFrame* buildCollectionsCard(QWidget* parent);
    QFrame* buildTotalsBox(const QString& heading, const QColor& colour, const QStringList& rows,
                           QWidget* parent);
    void showRead();
    void showCollections(bool known);
    void previewStatement();

    FeesPage& m_page;
    ListStateView* m_state = nullptr;
    QComboBox* m_period = nullptr;
    QPushButton* m_export = nullptr;
    QLabel* m_periodText = nullptr;
    QHash<QString, QLabel*> m_values;
    QFrame* m_netBox = nullptr;
    QLabel* m_net = nullptr;
    bool m_netGain = true;
    QWidget* m_tiles = nullptr;
    QLabel* m_noCollections = nullptr;
};
