#pragma once

#include <QStyledItemDelegate>

// Paints one class subject: a book badge, the subject's name with its code chip and a green
// "Compulsory" chip, then faculty (indigo when assigned, grey when not), marks and scope. When
// writable, the row ends with an "Assign Faculty" button and a "Remove mapping" icon button; a
// row whose write is running paints them faded and ignores clicks.
class ClassSubjectDelegate final : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClassSubjectDelegate)

public:
    enum Button { NoButton = -1, AssignButton = 0, RemoveButton = 1 };

    explicit ClassSubjectDelegate(QObject* parent = nullptr);

    void setWritable(bool writable) { m_writable = writable; }
    bool isWritable() const { return m_writable; }
    // Where a button of the row drawn in `rowRect` lies, in the row's font.
    QRect buttonRect(const QRect& rowRect, const QFont& font, Button button) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

signals:
    void assignClicked(int row);
    void removeClicked(int row);

private:
    Button buttonAt(const QRect& rowRect, const QFont& font, const QPoint& point) const;

    bool m_writable = false;
};
