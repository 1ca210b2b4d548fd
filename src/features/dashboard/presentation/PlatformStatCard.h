#pragma once

#include <QFrame>
#include <optional>

class FigureValue;
class QLabel;
class QPushButton;

// One stat card of the platform view: label and icon, the value with a short text beside it, and
// under a thin line two footer texts and a link.
class PlatformStatCard final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlatformStatCard)

public:
    PlatformStatCard(const QString& label, const QString& iconName, const QString& linkLabel,
                     QWidget* parent = nullptr);

    // `value` std::nullopt while the counters are unknown.
    void setFigures(const std::optional<QString>& value, const QString& besideValue,
                    const QString& firstFooter, const QString& secondFooter);

    std::optional<QString> value() const;
    QString besideValue() const;
    QString firstFooter() const;
    QString secondFooter() const;
    QPushButton* link() const { return m_link; }

private:
    FigureValue* m_value = nullptr;
    QLabel* m_beside = nullptr;
    QLabel* m_firstFooter = nullptr;
    QLabel* m_secondFooter = nullptr;
    QPushButton* m_link = nullptr;
};
