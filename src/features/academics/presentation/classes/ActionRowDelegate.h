#pragma once

#include "ui/widgets/PaintedRowDelegate.h"

// A painted row of the classes page: a tinted badge, a bold title over a smaller line and, while
// the row's actions are offered, two buttons at its end: a wider first one, then an icon button.
// A click on a button emits actionClicked unless the row is busy; a row whose action is running
// paints its buttons faded.
class ActionRowDelegate : public PaintedRowDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ActionRowDelegate)

public:
    enum Action { NoAction = -1, FirstAction = 0, LastAction = 1 };

    void setOffersActions(bool offers) { m_offers = offers; }
    bool offersActions() const { return m_offers; }
    // Where `action` of the row `index` drawn in `rowRect` lies, in the row's font.
    QRect actionRect(const QRect& rowRect, const QFont& font, const QModelIndex& index, Action action) const;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

signals:
    void actionClicked(int row, int action);

protected:
    struct Shape {
        int badge = 0;     // the badge's diameter
        int lineGap = 0;   // between the title and the smaller line
        int actionGap = 0; // between the two buttons
        int busyRole = 0;  // the model's role that says a write on the row runs
    };
    // Where the texts of a row go: beside its badge, their first line from `top`.
    struct Frame {
        QRect content;
        QRect badge;
        int textLeft = 0;
        int top = 0;       // of the title
        int secondTop = 0; // of the smaller line
        QFont titleFont;
        QFont smallFont;
    };

    ActionRowDelegate(Shape shape, QObject* parent);

    // The hover tint behind the row and where its parts go.
    Frame paintFrame(QPainter* painter, const QStyleOptionViewItem& option) const;
    bool isBusy(const QModelIndex& index) const;
    // How wide the first button of the row `index` is, in the row's font.
    virtual int firstActionWidth(const QFont& font, const QModelIndex& index) const = 0;
    // The tooltip of a button; empty for none.
    virtual QString actionToolTip(const QModelIndex& index, Action action) const = 0;

private:
    Action actionAt(const QRect& rowRect, const QFont& font, const QModelIndex& index,
                    const QPoint& point) const;

    Shape m_shape;
    bool m_offers = false;
};
