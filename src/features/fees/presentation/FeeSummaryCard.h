#pragma once

#include <QFrame>

class QLabel;

// A figure card of the receivables tab: an icon in a tinted circle beside a title, the value and
// a caption. The value and the caption change with each load; the rest is fixed.
class FeeSummaryCard final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeeSummaryCard)

public:
    FeeSummaryCard(const QColor& accent, const QString& icon, const QString& title, QWidget* parent);

    void setValue(const QString& value);
    void setCaption(const QString& caption);
    QString value() const;
    QString caption() const;

private:
    QLabel* m_value = nullptr;
    QLabel* m_caption = nullptr;
};
