#pragma once

#include <QFrame>
#include <QList>
#include <QPair>
#include <QString>

class QGridLayout;
class QLabel;
class QStackedLayout;

// A framed record summary: a grey placeholder while nothing is selected, else a bold title with a
// status badge in its status's tone and label-value rows. Its border is green for a usable record.
class SummaryCard final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SummaryCard)
public:
    SummaryCard(const QString& placeholderIcon, const QString& placeholderText, QWidget* parent = nullptr);

    void showPlaceholder();
    void showRecord(const QString& title, const QString& badge, bool good,
                    const QList<QPair<QString, QString>>& rows);

    bool isShowingRecord() const;
    QString title() const;
    QString badge() const;
    bool isGood() const { return m_good; }
    // The value shown beside `label`; empty when there is no such row.
    QString value(const QString& label) const;

private:
    void applyBorder(bool good);
    void setRowCount(qsizetype count);

    QStackedLayout* m_stack;
    QLabel* m_title;
    QLabel* m_badge;
    QGridLayout* m_rows;
    QList<QPair<QLabel*, QLabel*>> m_rowLabels;
    QList<QPair<QString, QString>> m_rowValues;
    bool m_good = false;
};
