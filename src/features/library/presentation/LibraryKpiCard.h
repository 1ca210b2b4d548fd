#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

class QLabel;

// One key figure of the desk: an icon, the value in bold in the card's colour, a grey label that
// wraps onto a second line where the card is narrow.
class LibraryKpiCard final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LibraryKpiCard)
public:
    LibraryKpiCard(const QString& iconName, const QString& label, const QColor& colour,
                   QWidget* parent = nullptr);

    void setValue(const QString& value);
    QString value() const;

private:
    QLabel* m_value;
    QLabel* m_label;
};
