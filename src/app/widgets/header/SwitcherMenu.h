#pragma once

#include "ui/theme/ThemedStyle.h"

#include <QColor>
#include <QFrame>
#include <QList>
#include <QString>

class QVBoxLayout;

// A drop-down list of rich rows (headings, two-line entries, dividers) that hands back the value
// of the row chosen. Used for the school, campus and quick-action menus of the header strip.
class SwitcherMenu final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SwitcherMenu)

public:
    struct Row {
        QString value;
        QString title;
        QString subtitle;
        QString glyph;   // leading icon; empty with `initial`
        QString initial; // a round avatar with this letter instead of an icon
        QString trailingGlyph;
        int height = 40;
        bool current = false;
        ThemedColour titleColor; // invalid: the theme's text colour
        bool bold = false;
        bool selectable = true; // false: shown for information, a click does nothing
    };

    explicit SwitcherMenu(QWidget* parent);

    void addHeading(const QString& text, int height = 32);
    void addRow(const Row& row);
    void addDivider();

    // Shows the menu with its top-left corner at `globalPos`; the menu deletes itself when closed.
    void popupAt(const QPoint& globalPos);
    // Closes the menu and announces the row's value, as a click on it does.
    void choose(const QString& value);

    QStringList values() const;
    const QList<Row>& rows() const { return m_rows; }
    bool isHeadingShown(const QString& text) const;

signals:
    void chosen(const QString& value);

private:
    QVBoxLayout* m_layout;
    QList<Row> m_rows;
    QStringList m_headings;
};
