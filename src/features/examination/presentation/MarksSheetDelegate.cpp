/*
 * Draws the lines of a marks sheet and runs the text field that edits a mark, taking what it shows
 * from the model's roles. A keystroke makes the field emit commitData, the view answers through
 * setModelData, the model stores and regrades the line, and refreshOpenEditor then restyles the
 * field from the new state. Enter takes the same path and then asks for the next line by signal.
 * The painted field, the open editor and the column width depend on the same margins and message
 * font, so they have to change together.
 */
#include "features/examination/presentation/MarksSheetDelegate.h"

#include "features/examination/presentation/MarksSheetModel.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ReadableInk.h"
#include "ui/theme/ThemedStyle.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <cmath>

namespace {
const QColor kInvalid = QColor::fromRgba(0xFFDA1E28);
constexpr int kFieldHeight = 30;
constexpr int kCellPadding = 12;
constexpr int kFieldWidth = 160;
constexpr int kMessagePixels = 11;

// The model answers this role with an empty variant for a mark in order, so a valid variant here
// means that the line has an error.
bool isInvalid(const QModelIndex& index) {
    return index.data(MarksSheetModel::ValidationErrorRole).isValid();
}

QColor invalidTint() {
    return AppTheme::withAlpha(kInvalid, qRound(255 * 0.08));
}

// The ground of a line: the view's card, tinted red while its mark is out of range.
QColor lineGround(bool invalid) {
    const QColor card = AppTheme::current().card;
    // The tint is translucent, about 20 of 255, so it is laid over the card to get the ground that
    // ink is picked against.
    return invalid ? readableink::over(invalidTint(), card) : card;
}

QFont messageFont(const QFont& base) {
    // Resets the weight because paintField may hand over the semi-bold of an invalid mark, while
    // sizeHint measures the message from the plain option font.
    QFont small = base;
    small.setWeight(QFont::Normal);
    small.setPixelSize(kMessagePixels);
    return small;
}
} // namespace

MarksSheetDelegate::MarksSheetDelegate(QObject* parent)
    : PaintedRowDelegate(parent) {}

QColor MarksSheetDelegate::gradeColor(const QString& grade) {
    if (grade == QLatin1String("A+") || grade == QLatin1String("A"))
        return QColor::fromRgba(0xFF388E3C);
    if (grade == QLatin1String("B") || grade == QLatin1String("C"))
        return QColor::fromRgba(0xFF1976D2);
    if (grade == QLatin1String("D"))
        return QColor::fromRgba(0xFFEF6C00);
    if (grade == QLatin1String("F"))
        return QColor::fromRgba(0xFFD32F2F);
    return QColor::fromRgba(0xFF757575);
}

// Used by both paintField and updateEditorGeometry, so the open editor covers the drawn field
// exactly. In a 62 pixel row the field starts 16 down and leaves 16 under it; a cell 200 wide
// gives the full 160, one 150 wide gives 134.
QRect MarksSheetDelegate::fieldRect(const QRect& cell) {
    return QRect(cell.left() + 8, cell.top() + (cell.height() - kFieldHeight) / 2,
                 qMin(cell.width() - 16, kFieldWidth), kFieldHeight);
}

void MarksSheetDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const ThemeColors& theme = AppTheme::current();
    const QRect cell = option.rect;
    const bool invalid = isInvalid(index);
    painter->save();
    if (invalid)
        painter->fillRect(cell, invalidTint());
    painter->setPen(theme.divider);
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());

    const QRect textRect = cell.adjusted(kCellPadding, 0, -kCellPadding, 0);
    QFont font = option.font;
    painter->setPen(theme.text);
    switch (index.column()) {
    case MarksSheetModel::RollColumn:
        font.setWeight(QFont::DemiBold);
        painter->setFont(font);
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, index.data().toString());
        break;
    case MarksSheetModel::NameColumn:
        painter->setFont(font);
        paintName(painter, textRect, index.data().toString());
        break;
    case MarksSheetModel::MaxColumn:
        painter->setFont(font);
        drawFitted(painter, textRect, Qt::AlignVCenter | Qt::AlignLeft, index.data().toString());
        break;
    case MarksSheetModel::MarksColumn:
        // Drawn even while the editor is open: the editor covers just the field, and the message
        // under it still comes from here.
        paintField(painter, cell, index, invalid);
        break;
    case MarksSheetModel::GradeColumn:
        paintBadge(painter, cell, index.data().toString(), lineGround(invalid));
        break;
    default:
        break;
    }
    painter->restore();
}

// The name tells the lines apart: one too long for its column breaks between words onto the lines
// the row has room for, and is shortened only when even those cannot hold it.
void MarksSheetDelegate::paintName(QPainter* painter, const QRect& rect, const QString& name) const {
    const int oneLine = Qt::AlignVCenter | Qt::AlignLeft;
    const QFontMetrics metrics(painter->font());
    if (metrics.horizontalAdvance(name) > rect.width()) {
        const QRect wrapped = metrics.boundingRect(rect, oneLine | Qt::TextWordWrap, name);
        // Wrapping breaks between words only, so a single word wider than the column still
        // overruns; the width test sends it to drawFitted, as the height test does a name that
        // needs too many lines.
        if (wrapped.width() <= rect.width() && wrapped.height() <= rect.height()) {
            painter->drawText(rect, oneLine | Qt::TextWordWrap, name);
            return;
        }
    }
    drawFitted(painter, rect, oneLine, name);
}

void MarksSheetDelegate::paintField(QPainter* painter, const QRect& cell, const QModelIndex& index,
                                    bool invalid) const {
    const ThemeColors& theme = AppTheme::current();
    const QRect field = fieldRect(cell);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(invalid ? kInvalid : theme.divider, invalid ? 1.5 : 1.0));
    painter->setBrush(theme.inputFill);
    painter->drawRoundedRect(QRectF(field).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    const QString text = index.data().toString();
    QFont font = painter->font();
    if (text.isEmpty()) {
        painter->setPen(theme.textMuted);
        painter->drawText(field.adjusted(10, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          index.data(MarksSheetModel::HintRole).toString());
    } else {
        if (invalid)
            font.setWeight(QFont::DemiBold);
        painter->setFont(font);
        painter->setPen(invalid ? readableink::on(kInvalid, theme.inputFill) : theme.text);
        painter->drawText(field.adjusted(10, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
    }
    if (invalid) {
        painter->setFont(messageFont(painter->font()));
        painter->setPen(readableink::on(kInvalid, lineGround(true)));
        // The column is sized to hold the message on one line; where it is narrower after all, the
        // message breaks between words rather than losing its end.
        const QRect message(field.left(), field.bottom() + 2, cell.right() - 8 - field.left() + 1,
                            cell.bottom() - field.bottom() - 2);
        painter->drawText(message, Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap,
                          index.data(MarksSheetModel::ValidationErrorRole).toString());
    }
}

void MarksSheetDelegate::paintBadge(QPainter* painter, const QRect& cell, const QString& grade,
                                    const QColor& ground) const {
    const QColor colour = gradeColor(grade);
    const QColor tint = AppTheme::withAlpha(colour, qRound(255 * 0.15));
    QFont font = painter->font();
    font.setWeight(QFont::Bold);
    painter->setFont(font);
    // Text 12 wide would give 32 and is raised to 40; text 30 wide gives 50.
    const int width = qMax(40, QFontMetrics(font).horizontalAdvance(grade) + 20);
    const QRect badge(cell.left() + kCellPadding, cell.center().y() - 12, width, 24);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(colour, 1));
    painter->setBrush(tint);
    painter->drawRoundedRect(QRectF(badge).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    // The grade keeps its colour's hue, as dark or light as reading it on its tint needs.
    painter->setPen(readableink::on(colour, readableink::over(tint, ground)));
    painter->drawText(badge, Qt::AlignCenter, grade);
}

// A column sized to its contents holds the whole marks field with the range message under it, and
// the roll number in its semi-bold.
QSize MarksSheetDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    int width = QStyledItemDelegate::sizeHint(option, index).width() + 2 * kCellPadding;
    if (index.column() == MarksSheetModel::MarksColumn) {
        // Its fractional width rounded up: laid out at a whole pixel less, the message breaks a line.
        const QFontMetricsF message(messageFont(option.font));
        const int messageWidth = int(std::ceil(message.horizontalAdvance(
                                     index.data(MarksSheetModel::RangeMessageRole).toString()))) +
                                 1;
        // The 16 is the 8 pixel margin that fieldRect leaves on each side. A message 181.3 wide
        // rounds up to 182, gets 1 more and makes the column 199; a short one leaves it at 176.
        // Lines in range are measured too, so a mark going wrong needs no wider column.
        width = qMax(kFieldWidth, messageWidth) + 16;
    } else if (index.column() == MarksSheetModel::RollColumn) {
        QFont font = option.font;
        font.setWeight(QFont::DemiBold);
        width = QFontMetrics(font).horizontalAdvance(index.data().toString()) + 2 * kCellPadding;
    }
    return QSize(width, kRowHeight);
}

// The view calls this and owns the field; the delegate only remembers it. The guarded pointer
// clears itself when the field is deleted, and the persistent index follows its line as rows move
// and turns invalid when the model resets.
QWidget* MarksSheetDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                          const QModelIndex& index) const {
    auto* editor = new QLineEdit(parent);
    editor->setObjectName(index.data(MarksSheetModel::ControlKeyRole).toString());
    editor->installEventFilter(const_cast<MarksSheetDelegate*>(this));
    auto* self = const_cast<MarksSheetDelegate*>(this);
    // textEdited fires for typing but not for setText, so filling the field from the model cannot
    // loop back here. The commit comes first because refreshOpenEditor reads the error that the
    // model works out from the new text.
    connect(editor, &QLineEdit::textEdited, self, [self, editor] {
        emit self->commitData(editor);
        self->refreshOpenEditor();
    });
    m_editor = editor;
    m_editorIndex = index;
    return editor;
}

void MarksSheetDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* field = qobject_cast<QLineEdit*>(editor);
    if (!field)
        return;
    const QString text = index.data(Qt::EditRole).toString();
    // setText moves the cursor to the end and drops the undo history, so it is skipped when the
    // field already holds the model's text.
    if (field->text() != text)
        field->setText(text);
    styleEditor(field, index);
}

void MarksSheetDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const {
    if (auto* field = qobject_cast<QLineEdit*>(editor))
        model->setData(index, field->text(), Qt::EditRole);
}

void MarksSheetDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex&) const {
    editor->setGeometry(fieldRect(option.rect));
}

void MarksSheetDelegate::refreshOpenEditor() {
    if (m_editor && m_editorIndex.isValid())
        styleEditor(m_editor, m_editorIndex);
}

void MarksSheetDelegate::styleEditor(QLineEdit* editor, const QModelIndex& index) {
    editor->setPlaceholderText(index.data(MarksSheetModel::HintRole).toString());
    editor->setToolTip(index.data(Qt::ToolTipRole).toString());
    const bool invalid = isInvalid(index);
    // A new field has no such property, so it is styled once whatever its state. After that the
    // style sheet is rebuilt only when the line turns invalid or back, not on each keystroke.
    const QVariant styled = editor->property("invalid");
    if (styled.isValid() && styled.toBool() == invalid)
        return;
    themedstyle::set(editor, [invalid](const ThemeColors& theme) {
        return QStringLiteral(
                   "QLineEdit { border: %1px solid %2; border-radius: 6px; padding: 0 8px; color: %3; %4 }")
            .arg(invalid ? 2 : 1)
            .arg(AppTheme::css(invalid ? kInvalid : theme.primary),
                 AppTheme::css(invalid ? readableink::on(kInvalid, theme.inputFill) : theme.text),
                 invalid ? QStringLiteral("font-weight: 600;") : QString());
    });
    editor->setProperty("invalid", invalid);
}

// Takes a plain Enter away from the base class, which would commit and close the editor; other
// events go on to it.
bool MarksSheetDelegate::eventFilter(QObject* watched, QEvent* event) {
    auto* editor = qobject_cast<QLineEdit*>(watched);
    if (editor && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the number pad carries KeypadModifier, so that one is masked out before the
        // test.
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && plain) {
            // The mark is written before the move is asked for, so a listener finds it in the
            // model.
            emit commitData(editor);
            // The row sent is a listed row, not a line number. A field that has been replaced, or
            // whose line is gone, still commits but asks for no move.
            if (editor == m_editor && m_editorIndex.isValid())
                emit nextLineRequested(m_editorIndex.row());
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}
