#pragma once

#include "ui/widgets/PaintedRowDelegate.h"

#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>

// Paints a marks sheet's lines (roll, name, maximum, marks field, grade badge; a faint red ground,
// a red field and the range message under it on a line out of range) and edits the marks field.
// The field writes every keystroke to the model; Enter asks for the next listed line.
class MarksSheetDelegate final : public PaintedRowDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MarksSheetDelegate)

public:
    static constexpr int kRowHeight = 62;

    explicit MarksSheetDelegate(QObject* parent = nullptr);

    // The grade's colour: green A+/A, blue B/C, orange D, red F, grey otherwise.
    static QColor gradeColor(const QString& grade);
    // Where the marks field lies inside its cell: on the line of the row's texts, with room under
    // it for the range message of a mark out of range.
    static QRect fieldRect(const QRect& cell);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // The open marks field, if any.
    QLineEdit* openEditor() const { return m_editor; }
    // Whether the open field is the one of `index`.
    bool isEditing(const QModelIndex& index) const { return m_editor && m_editorIndex == index; }
    // Brings the open field's hint, tooltip and colours up to its line's state.
    void refreshOpenEditor();

signals:
    // Enter in the field of the given listed row.
    void nextLineRequested(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintName(QPainter* painter, const QRect& rect, const QString& name) const;
    void paintField(QPainter* painter, const QRect& cell, const QModelIndex& index, bool invalid) const;
    // The grade badge on a line of `ground`.
    void paintBadge(QPainter* painter, const QRect& cell, const QString& grade, const QColor& ground) const;
    static void styleEditor(QLineEdit* editor, const QModelIndex& index);

    mutable QPointer<QLineEdit> m_editor;
    mutable QPersistentModelIndex m_editorIndex;
};
