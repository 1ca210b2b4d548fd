#pragma once

#include "ui/widgets/PaintedRowDelegate.h"

// Paints the rows of ClassListModel: a class tile (code badge, name, approval badge, campuses line,
// expand arrow), a section row (room icon, name, room, seats chip) and an action row of buttons.
// Clicks come out as signals; an action row whose request runs ignores them. Codes, names, campuses
// and rooms tell the rows apart: they wrap onto further lines, the row growing, and are never
// shortened.
class ClassTileDelegate final : public PaintedRowDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClassTileDelegate)

public:
    explicit ClassTileDelegate(QObject* parent = nullptr);

    // Where action button `button` of `count` lies in an action row drawn in `rowRect`.
    static QRect actionRect(const QRect& rowRect, int count, int button);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    void classClicked(int row);
    void sectionClicked(const QString& classId, const QString& sectionId);
    void actionClicked(const QString& classId, int action);

private:
    void paintClass(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintSection(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintActions(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
};
