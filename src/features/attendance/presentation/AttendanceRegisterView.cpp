/*
 * Draws the register's lines and turns keys and clicks into marks on the model. Painting and hit
 * testing share buttonRect, so a click lands on the button that was drawn. A key first passes
 * through event, which claims it from shortcuts and Tab traversal, then reaches keyPressEvent,
 * which calls the model and moves the current line. The model's dataChanged signal brings the
 * repaint, and the current index is what the delegate paints as the focused line.
 */
#include "features/attendance/presentation/AttendanceRegisterView.h"

#include "features/attendance/presentation/AttendanceRegisterModel.h"
#include "features/attendance/presentation/AttendanceStatusStyle.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ReadableInk.h"
#include "ui/widgets/RowList.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kButtonSize = 34;
constexpr int kMarkButtonGap = 8;
constexpr int kLineMargin = 16;

// The keys a focused line answers itself: plain keys (the status letters, arrows, Tab), a status
// letter with Ctrl, and Ctrl+S. Function keys and other chords stay with the shell, so F5, F1 and
// Ctrl+K work here as on every other page.
bool isRegisterKey(const QKeyEvent& key) {
    // Shift and the keypad flag are masked out, so Shift+P counts as a plain key. Ctrl+Alt+S
    // matches neither chord below and is left alone.
    const Qt::KeyboardModifiers chord =
        key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (chord == Qt::ControlModifier)
        return key.key() == Qt::Key_S || AttendanceStatusStyle::forKey(key.key()) != nullptr;
    const bool functionKey = key.key() >= Qt::Key_F1 && key.key() <= Qt::Key_F35;
    return chord == Qt::NoModifier && !functionKey;
}
} // namespace

QRect AttendanceRowDelegate::buttonRect(const QRect& line, int button) {
    const int count = static_cast<int>(AttendanceStatusStyle::all().size());
    const int width = count * kButtonSize + (count - 1) * kMarkButtonGap;
    // QRect::right() is left + width - 1, hence the + 1. On a line from 0, 800 wide, four buttons
    // take 4 * 34 + 3 * 8 = 160, so they start at 624, 666, 708 and 750, and the last ends at 783
    // with 16 pixels to spare.
    const int left = line.right() - kLineMargin - width + 1 + button * (kButtonSize + kMarkButtonGap);
    return {left, line.top() + (line.height() - kButtonSize) / 2, kButtonSize, kButtonSize};
}

int AttendanceRowDelegate::buttonAt(const QRect& line, const QPoint& point) {
    // The gaps between buttons belong to none of them, so a point there gives -1.
    for (int button = 0; button < AttendanceStatusStyle::all().size(); ++button) {
        if (buttonRect(line, button).contains(point))
            return button;
    }
    return -1;
}

QSize AttendanceRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), rowHeight};
}

void AttendanceRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const ThemeColors& theme = AppTheme::current();
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // This follows the current index, not the widget's focus, so the line stays tinted while
    // another widget has the keyboard. Without a view in option.widget no line is tinted.
    const bool focused = view && view->currentIndex() == index;
    const QRect line = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor focusTint = AppTheme::withAlpha(theme.primary, 28);
    if (focused)
        painter->fillRect(line, focusTint);
    // What the line shows under its buttons: the view's card, tinted where the line has the focus.
    const QColor lineGround = focused ? readableink::over(focusTint, theme.card) : theme.card;
    painter->setPen(theme.divider);
    painter->drawLine(line.bottomLeft(), line.bottomRight());

    QFont font = option.font;
    font.setBold(focused);
    painter->setFont(font);
    painter->setPen(theme.text);
    const QRect roll(line.left() + kLineMargin, line.top(), rollColumnWidth - kLineMargin, line.height());
    painter->drawText(roll, Qt::AlignVCenter | Qt::AlignLeft,
                      index.data(AttendanceRegisterModel::ListedNumberRole).toString());
    const QString name = (focused ? QStringLiteral("▸ ") : QString()) +
                         index.data(AttendanceRegisterModel::StudentNameRole).toString();
    // On the 800-wide line the buttons start at 624, so the name may run from 140 up to 608.
    const int nameRight = buttonRect(line, 0).left() - kLineMargin;
    QRect nameRect(line.left() + rollColumnWidth, line.top(), nameRight - line.left() - rollColumnWidth,
                   line.height());
    // A student off the roll says so beside the buttons, whole; the name gives way first.
    if (const QString offRoll = index.data(AttendanceRegisterModel::OffRollRole).toString();
        !offRoll.isEmpty()) {
        // Measured in the font set above, bold on the focused line, so the space taken from the
        // name matches the label as drawn.
        const int labelWidth = painter->fontMetrics().horizontalAdvance(offRoll);
        painter->setPen(readableink::on(theme.textSecondary, lineGround));
        painter->drawText(nameRect, Qt::AlignVCenter | Qt::AlignRight, offRoll);
        painter->setPen(theme.text);
        nameRect.setRight(nameRect.right() - labelWidth - kMarkButtonGap);
    }
    drawFitted(painter, nameRect, Qt::AlignVCenter | Qt::AlignLeft, name);

    const QString status = index.data(AttendanceRegisterModel::StatusRole).toString();
    QFont letterFont = option.font;
    letterFont.setBold(true);
    painter->setFont(letterFont);
    const QList<AttendanceStatusStyle>& styles = AttendanceStatusStyle::all();
    for (int button = 0; button < styles.size(); ++button) {
        const AttendanceStatusStyle& style = styles[button];
        // The half-pixel inset centres the 1-pixel outline on whole pixels, which keeps it sharp
        // under antialiasing and inside the button.
        const QRectF box = QRectF(buttonRect(line, button)).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(box, 6, 6);
        // A status that matches no style leaves all the buttons in their pale form.
        const bool chosen = style.status == status;
        const QColor fill = chosen ? style.colour : AppTheme::withAlpha(style.colour, 24);
        painter->fillPath(path, fill);
        painter->setPen(QPen(chosen ? style.colour : AppTheme::withAlpha(style.colour, 140), 1));
        painter->drawPath(path);
        // The letter keeps its status's hue where it can, and reads on the tint it stands on.
        const QColor buttonGround = readableink::over(fill, lineGround);
        painter->setPen(readableink::on(chosen ? QColor(Qt::white) : style.colour, buttonGround));
        painter->drawText(box, Qt::AlignCenter, QString(style.letter));
    }
    painter->restore();
}

AttendanceRegisterView::AttendanceRegisterView(AttendanceRegisterModel* model, QWidget* parent)
    : QListView(parent)
    , m_model(model) {
    setObjectName(QStringLiteral("attendanceRegister"));
    setModel(model);
    // The view does not take ownership of a delegate or a model. The delegate is freed as its
    // child, while the model must be kept alive by its owner.
    setItemDelegate(new AttendanceRowDelegate(this));
    setUniformItemSizes(true);
    // The current index alone marks the line in use, so a selection would be a second, competing
    // highlight.
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    fitRowsToWidth(this);
}

int AttendanceRegisterView::focusedRow() const {
    // Both tests are needed: the current index outlives the loss of keyboard focus.
    return hasFocus() && currentIndex().isValid() ? currentIndex().row() : -1;
}

void AttendanceRegisterView::focusRow(int row) {
    // Callers step without checking the ends: after a mark on row 29 of 30, focusRow(30) does
    // nothing and the focus stays on row 29.
    if (row < 0 || row >= m_model->rowCount())
        return;
    setCurrentIndex(m_model->index(row));
    setFocus(Qt::OtherFocusReason);
}

void AttendanceRegisterView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                         const QList<int>& roles) {
    // Skips QListView's own handler on purpose. This holds as long as a line's height does not
    // depend on its data.
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

bool AttendanceRegisterView::event(QEvent* event) {
    const bool lineFocused = currentIndex().isValid();
    // Accepting ShortcutOverride makes Qt deliver the key as an ordinary KeyPress instead of
    // firing a matching shortcut.
    if (event->type() == QEvent::ShortcutOverride && lineFocused &&
        isRegisterKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    // Tab and Backtab would otherwise move the focus before any key handler sees them.
    if (event->type() == QEvent::KeyPress && lineFocused) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QListView::event(event);
}

void AttendanceRegisterView::keyPressEvent(QKeyEvent* event) {
    // Accepted before any test, so a key that does nothing here does not travel on to the parent
    // widget.
    event->accept();
    const int row = currentIndex().row();
    if (event->isAutoRepeat() || row < 0)
        return;
    if (event->key() == Qt::Key_S && event->modifiers().testFlag(Qt::ControlModifier)) {
        emit saveRequested();
        return;
    }
    // forKey looks at the key alone, so Ctrl+P marks a line just as P does.
    if (const AttendanceStatusStyle* style = AttendanceStatusStyle::forKey(event->key())) {
        m_model->setStatus(row, style->status);
        focusRow(row + 1);
        return;
    }
    if (event->key() == Qt::Key_Down)
        focusRow(row + 1);
    else if (event->key() == Qt::Key_Up)
        focusRow(row - 1);
}

void AttendanceRegisterView::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
}

void AttendanceRegisterView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    const QModelIndex index = indexAt(event->position().toPoint());
    // A click below the last line has no index and changes nothing, as does any button but the
    // left.
    if (!index.isValid() || event->button() != Qt::LeftButton)
        return;
    const int button = AttendanceRowDelegate::buttonAt(visualRect(index), event->position().toPoint());
    // A click beside the buttons only moves the focus. Unlike a key, a click that marks stays on
    // its line.
    if (button >= 0)
        m_model->setStatus(index.row(), AttendanceStatusStyle::all().at(button).status);
    focusRow(index.row());
}

// Not passed to QListView, which keeps its drag and selection handling out of the register.
void AttendanceRegisterView::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}

void AttendanceRegisterView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

// Qt reports the second of two quick clicks as a double click instead of a press. Treating it as a
// press keeps a fast correction from being lost.
void AttendanceRegisterView::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}
