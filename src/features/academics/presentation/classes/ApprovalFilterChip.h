#pragma once

#include <QAbstractButton>
#include <QColor>
#include <optional>

// One filter chip of the approvals queue: a label and a count badge. Checked, it is tinted with its
// colour and its label is bold in that colour; unchecked, it is outlined in light grey.
class ApprovalFilterChip final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ApprovalFilterChip)

public:
    ApprovalFilterChip(const QString& label, QString value, const QColor& color, QWidget* parent = nullptr);

    QString value() const { return m_value; }
    // None while the count is unknown: the badge shows a dash.
    std::optional<int> count() const { return m_count; }
    void setCount(std::optional<int> count);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_value;
    QColor m_color;
    QString countText() const;

    std::optional<int> m_count;
};
