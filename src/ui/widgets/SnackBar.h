#pragma once

#include <QColor>
#include <QFrame>
#include <QString>
#include <chrono>

// Transient feedback at the bottom of a window: a rounded strip that fades after its duration.
class SnackBar final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SnackBar)

public:
    // Warning: orange, for work that finished with parts the user has to look at. Reversal: deep
    // orange, for a record the server has just undone (a voided payment).
    enum class Kind { Info, Success, Error, Warning, Reversal };
    static constexpr std::chrono::milliseconds kDefaultDuration{4000};

    // Shows the message over `anchor`'s window, replacing a snack bar already shown there.
    static SnackBar* show(QWidget* anchor, const QString& message, Kind kind = Kind::Info,
                          std::chrono::milliseconds duration = kDefaultDuration,
                          const QString& iconName = {});
    // The snack bar currently shown over the window of `anchor`, if any.
    static SnackBar* current(QWidget* anchor);

    QString message() const { return m_message; }
    Kind kind() const { return m_kind; }
    // The part of the window the bar paints, its shadow included (window coordinates).
    QRect coveredArea() const;
    // Takes the bar off the window and repaints all it covered; it is deleted afterwards.
    void dismiss();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    SnackBar(QWidget* window, const QString& message, Kind kind, const QString& iconName);
    void place();

    QString m_message;
    Kind m_kind;
    // Painted, not set in a style sheet: a theme change carries style sheets' colours over to the new
    // theme, and the bar's grounds are the same in either theme.
    QColor m_ground;
};
