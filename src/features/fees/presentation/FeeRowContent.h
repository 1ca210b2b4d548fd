#pragma once

#include <QColor>
#include <QList>
#include <QMetaType>
#include <QString>

// What one row of a fees list shows, as its model hands it to FeeRowDelegate: a leading badge, a
// title with chips, a subtitle, a right-aligned column of figures and compact buttons.
struct FeeRowContent {
    struct Chip {
        QString text;
        QColor color;
    };
    struct Figure {
        QString text;
        int pixelSize = 12;
        bool bold = false;
        QColor color; // the palette's muted text when invalid
    };
    struct Button {
        QString id;
        QString text;
        QString icon; // none when empty
        bool filled = false;
    };

    QString icon;
    QColor accent;
    QString title;
    QList<Chip> chips;
    QString subtitle;
    QList<Figure> figures;
    QList<Button> buttons;
};
Q_DECLARE_METATYPE(FeeRowContent)

// The role under which the fees lists' models give a row's FeeRowContent.
inline constexpr int kFeeRowContentRole = Qt::UserRole + 40;
