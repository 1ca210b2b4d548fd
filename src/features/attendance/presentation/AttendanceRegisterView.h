#pragma once

#include "ui/widgets/PaintedRowDelegate.h"

#include <QListView>

class AttendanceRegisterModel;

// Paints one register line: roll number, name and the four mark buttons, the line with the keyboard
// focus tinted and marked with an arrow.
class AttendanceRowDelegate final : public PaintedRowDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AttendanceRowDelegate)

public:
    static constexpr int rowHeight = 52;
    static constexpr int rollColumnWidth = 140;

    using PaintedRowDelegate::PaintedRowDelegate;

    // The mark button `button` (0 to 3, in AttendanceStatusStyle order) of a line drawn in `line`.
    static QRect buttonRect(const QRect& line, int button);
    // The button under `point`, -1 when none.
    static int buttonAt(const QRect& line, const QPoint& point);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The register's list. While a line has the focus the list takes every key, so neither the shell's
// shortcuts nor Tab traversal see one: P, A, L and E mark the line and move on, the arrows move, Ctrl+S
// asks for a save, anything else does nothing. Only key-downs act; a held key marks once.
class AttendanceRegisterView final : public QListView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AttendanceRegisterView)

public:
    explicit AttendanceRegisterView(AttendanceRegisterModel* model, QWidget* parent = nullptr);

    // The line with the keyboard focus, -1 when none.
    int focusedRow() const;
    // Gives line `row` the keyboard focus.
    void focusRow(int row);

signals:
    void saveRequested();

protected:
    // Every line has one fixed height, so a changed line only needs repainting. QListView would lay
    // out every line again and repaint the whole list on each change.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = {}) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    AttendanceRegisterModel* m_model;
};
