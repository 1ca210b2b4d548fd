#pragma once

#include <QColor>
#include <QFrame>
#include <QString>
#include <optional>

class FigureValue;
class QLabel;

// One key figure of the desk: an icon, the value in bold in the card's colour (a dash while
// unknown, never cut), a grey label that wraps onto a second line where the card is narrow.
class LibraryKpiCard final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LibraryKpiCard)
public:
    LibraryKpiCard(const QString& iconName, const QString& label, const QColor& colour,
                   QWidget* parent = nullptr);

    // std::nullopt shows the figure as unknown.
    void setValue(const std::optional<QString>& value);
    std::optional<QString> value() const;
    // The card shows a figure, not the dash of an unknown one.
    bool isKnown() const { return value().has_value(); }

private:
    FigureValue* m_value;
    QLabel* m_label;
};
