#pragma once

#include <QColor>
#include <QFrame>

class QLabel;

// One report card of the campus view: label, value in large bold type, caption line, a red line
// saying why the figures are not fresh, and a round icon.
class CampusMetricCard final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CampusMetricCard)

public:
    CampusMetricCard(const QString& label, const QString& iconName, const QColor& accent,
                     QWidget* parent = nullptr);

    // `value` and `caption` empty when there are no figures to show.
    void setFigures(const QString& value, const QString& caption);
    // Empty when the figures are fresh.
    void setUnavailableReason(const QString& reason);

    QString label() const;
    QString value() const;
    QString caption() const;
    QString unavailableReason() const;

private:
    QLabel* m_label = nullptr;
    QLabel* m_value = nullptr;
    QLabel* m_caption = nullptr;
    QLabel* m_reason = nullptr;
};
