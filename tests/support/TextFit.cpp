#include "support/TextFit.h"

#include "support/InkProbe.h"
#include "support/PaintedTexts.h"
#include "support/RowTexts.h"
#include "support/ShownText.h"
#include "ui/theme/ReadableInk.h"
#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/FigureValue.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>

namespace {

// The most room a picker may keep free between its choice and the ink of its arrow.
constexpr int kPickerArrowGap = 10;

// Reads the bar's protected size hint through a member pointer named in a subclass.
struct TabHint : QTabBar {
    static QSize of(const QTabBar& bar, int index) { return (bar.*(&TabHint::tabSizeHint))(index); }
};

QString where(const QWidget& widget) {
    const QString name = widget.objectName().isEmpty() ? QString() : QLatin1Char('#') + widget.objectName();
    return QString::fromLatin1(widget.metaObject()->className()) + name;
}

bool tooltipCarries(const QWidget& widget, const QString& text) {
    return widget.toolTip().contains(text.simplified()) ||
           widget.toolTip().simplified().contains(text.simplified());
}

// A visible text of a label as the reader sees it: rich text reduced to its plain words.
QString plainText(const QLabel& label) {
    if (label.textFormat() == Qt::PlainText || !Qt::mightBeRichText(label.text()))
        return label.text();
    QTextDocument document;
    document.setHtml(label.text());
    return document.toPlainText();
}

// A figure is read from its own paint, not from what it says of itself: every piece it draws lies
// in its room, none is shortened with "…", and together they hold the whole figure, so a figure may
// take smaller type and break between its words, but never lose a digit.
bool figureCut(const FigureValue& figure) {
    const QRectF room = QRectF(figure.contentsRect());
    QString drawn;
    for (const PaintedText& piece : paintedTexts(const_cast<FigureValue&>(figure))) {
        if (piece.text.contains(QChar(0x2026)) || piece.span.left() < room.left() - 1 ||
            piece.span.right() > room.right() + 1 || piece.span.top() < room.top() - 1 ||
            piece.span.bottom() > room.bottom() + 1)
            return true;
        drawn += piece.text;
    }
    const auto words = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); };
    return words(drawn) != words(figure.text());
}

bool labelCut(const QLabel& label) {
    if (const auto* figure = qobject_cast<const FigureValue*>(&label))
        return figureCut(*figure);
    const QString text = plainText(label);
    const QRect room = label.contentsRect().marginsRemoved(
        QMargins(label.margin(), label.margin(), label.margin(), label.margin()));
    const QFontMetrics metrics(label.font());
    if (label.wordWrap()) {
        // Qt wraps at word boundaries; a single word wider than the label is cut even so.
        for (const QString& word :
             text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
            if (metrics.horizontalAdvance(word) > room.width() + 1)
                return true;
        }
        return label.heightForWidth(label.width()) > label.height() + 1;
    }
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int lines = static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
    return widest > room.width() + 1 || lines * metrics.height() > room.height() + 1;
}

bool buttonCut(const QAbstractButton& button) {
    const QString text = shownText(button.text());
    const QFontMetrics metrics(button.font());
    const int textWidth = metrics.horizontalAdvance(text);
    if (const auto* push = qobject_cast<const QPushButton*>(&button)) {
        QStyleOptionButton option;
        option.initFrom(push);
        option.text = push->text();
        option.icon = push->icon();
        option.iconSize = push->iconSize();
        option.features = push->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
        const QRect contents = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
        const int iconWidth = push->icon().isNull() ? 0 : push->iconSize().width() + 4;
        return textWidth + iconWidth > contents.width() + 1;
    }
    if (const auto* tool = qobject_cast<const QToolButton*>(&button)) {
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
            return false;
    }
    return button.sizeHint().width() > button.width() + 1;
}

// The text a combo box draws: the kit's box shortens it with an ellipsis, a plain one draws it whole
// and clips it at the field's edge.
QString comboText(const QComboBox& box) {
    const auto* choice = qobject_cast<const ChoiceBox*>(&box);
    return choice ? choice->shownText() : box.currentText();
}

bool comboCut(const QComboBox& box) {
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.editable = box.isEditable();
    option.currentText = box.currentText();
    const QRect field =
        box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
    const int iconWidth = box.itemIcon(box.currentIndex()).isNull() ? 0 : box.iconSize().width() + 4;
    return QFontMetrics(box.font()).horizontalAdvance(comboText(box)) + iconWidth > field.width() + 1;
}

void checkTabs(const QTabBar& bar, QStringList& cut) {
    for (int tab = 0; tab < bar.count(); ++tab) {
        if (!bar.isTabVisible(tab))
            continue;
        const QString title = shownText(bar.tabText(tab));
        const QRect rect = bar.tabRect(tab);
        const bool tooltip = bar.tabToolTip(tab).contains(title);
        if (!tooltip && (!bar.rect().contains(rect) || rect.width() + 1 < tabSizeWanted(bar, tab).width()))
            cut << QStringLiteral("tab \"%1\": %2 px of %3")
                       .arg(title)
                       .arg(rect.width())
                       .arg(tabSizeWanted(bar, tab).width());
        for (const auto side : {QTabBar::LeftSide, QTabBar::RightSide}) {
            const QWidget* badge = bar.tabButton(tab, side);
            if (badge && badge->isVisible() &&
                (!rect.contains(badge->geometry()) || badge->width() + 1 < badge->sizeHint().width()))
                cut << QStringLiteral("badge of tab \"%1\" spills out of its tab").arg(title);
        }
    }
}

void checkHeader(const QHeaderView& header, QStringList& cut) {
    const QAbstractItemModel* model = header.model();
    if (!model || header.orientation() != Qt::Horizontal)
        return;
    for (int section = 0; section < header.count(); ++section) {
        if (header.isSectionHidden(section))
            continue;
        const QString title = model->headerData(section, Qt::Horizontal).toString();
        // The style measures the title with the style sheet's section font and padding.
        QStyleOptionHeader option;
        option.initFrom(&header);
        option.section = section;
        option.text = title;
        const int wanted =
            header.style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), &header).width();
        if (wanted > header.sectionSize(section) + 1)
            cut << QStringLiteral("column \"%1\" of %2: %3 px")
                       .arg(title, where(header))
                       .arg(header.sectionSize(section));
    }
}

} // namespace

QStringList cutTexts(const QWidget& root) {
    QStringList cut;
    for (const QLabel* label : root.findChildren<QLabel*>()) {
        if (label->isVisible() && !label->text().isEmpty() && labelCut(*label) &&
            !tooltipCarries(*label, plainText(*label)))
            cut << QStringLiteral("%1 \"%2\": %3x%4")
                       .arg(where(*label), plainText(*label))
                       .arg(label->width())
                       .arg(label->height());
    }
    for (const QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
        if (button->isVisible() && !button->text().isEmpty() && buttonCut(*button) &&
            !tooltipCarries(*button, shownText(button->text())))
            cut << QStringLiteral("%1 \"%2\": %3 px")
                       .arg(where(*button), shownText(button->text()))
                       .arg(button->width());
    }
    // A clipped choice is cut whatever its tooltip says: only an ellipsis shows the reader that
    // there is more.
    for (const QComboBox* box : root.findChildren<QComboBox*>()) {
        if (box->isVisible() && !box->isEditable() && comboCut(*box))
            cut << QStringLiteral("%1 \"%2\": %3 px of %4")
                       .arg(where(*box), box->currentText())
                       .arg(box->width())
                       .arg(box->sizeHint().width());
        // A shortened choice may lose words, never a figure: an amount, a number or an id that
        // tells the choices apart.
        const auto* choice = qobject_cast<const ChoiceBox*>(box);
        if (choice && box->isVisible() && box->currentIndex() >= 0) {
            static const QRegularExpression notDigit(QStringLiteral("\\D"));
            const QString shown = choice->shownText();
            if (QString(shown).remove(notDigit) != box->currentText().remove(notDigit))
                cut << QStringLiteral("%1 \"%2\" shows \"%3\": a figure is cut")
                           .arg(where(*box), box->currentText(), shown);
        }
    }
    for (const QTabBar* bar : root.findChildren<QTabBar*>()) {
        if (bar->isVisible())
            checkTabs(*bar, cut);
    }
    for (const QAbstractItemView* view : root.findChildren<QAbstractItemView*>()) {
        if (!view->isVisible())
            continue;
        if (view->horizontalScrollBar()->isVisible())
            cut << QStringLiteral("%1 scrolls sideways").arg(where(*view));
        cut << cutRowTexts(*view) << indistinctRows(*view);
        for (const QHeaderView* header : view->findChildren<QHeaderView*>(Qt::FindDirectChildrenOnly)) {
            if (header->isVisible())
                checkHeader(*header, cut);
        }
    }
    return cut;
}

QStringList mnemonicTexts(const QWidget& root) {
    QStringList texts;
    const auto check = [&texts](const QString& text, const QString& what) {
        if (shownText(text) != QString(text).replace(QStringLiteral("&&"), QStringLiteral("&")))
            texts << QStringLiteral("%1 \"%2\" shows \"%3\"").arg(what, text, shownText(text));
    };
    // Buttons that paint their own text show every '&' as it is.
    for (const QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
        if (qobject_cast<const QPushButton*>(button) || qobject_cast<const QToolButton*>(button) ||
            qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button))
            check(button->text(), where(*button));
    }
    for (const QTabBar* bar : root.findChildren<QTabBar*>()) {
        for (int tab = 0; tab < bar->count(); ++tab)
            check(bar->tabText(tab), QStringLiteral("tab"));
    }
    return texts;
}

QStringList pickersWithoutArrow(const QWidget& root) {
    QStringList faults;
    for (const QComboBox* box : root.findChildren<QComboBox*>()) {
        if (!box->isVisible() || box->isEditable())
            continue;
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.currentText = box->currentText();
        const QRect arrow =
            box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box);
        const QRect field =
            box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        const QImage picture = const_cast<QComboBox*>(box)->grab().toImage();
        const qreal scale = picture.devicePixelRatio();
        // Ink is what differs from the field's own fill, read beside the arrow's area.
        const QColor fill =
            picture.pixelColor(QPoint(int((arrow.left() + 1) * scale), int((arrow.top() + 1) * scale)));
        QRect ink;
        for (int y = arrow.top(); y <= arrow.bottom(); ++y) {
            for (int x = arrow.left(); x <= arrow.right(); ++x) {
                const QColor pixel = picture.pixelColor(QPoint(int(x * scale), int(y * scale)));
                const int difference = qAbs(pixel.red() - fill.red()) + qAbs(pixel.green() - fill.green()) +
                                       qAbs(pixel.blue() - fill.blue());
                if (difference > 60)
                    ink |= QRect(x, y, 1, 1);
            }
        }
        if (ink.isEmpty())
            faults
                << QStringLiteral("%1 \"%2\" shows no drop-down arrow").arg(where(*box), box->currentText());
        else if (ink.left() - field.right() > kPickerArrowGap)
            faults << QStringLiteral("%1 \"%2\" keeps %3 px between its choice and its arrow")
                          .arg(where(*box), box->currentText())
                          .arg(ink.left() - field.right());
    }
    return faults;
}

QSize tabSizeWanted(const QTabBar& bar, int index) {
    return TabHint::of(bar, index);
}

namespace {

// The widgets a reader reads or uses: texts, pictures and controls. Parts of a control (the
// field inside a spin box, a scroll bar) are left to their control.
bool readable(const QWidget& widget) {
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return !label->text().isEmpty() || !label->pixmap().isNull();
    return qobject_cast<const QAbstractButton*>(&widget) || qobject_cast<const QComboBox*>(&widget) ||
           qobject_cast<const QLineEdit*>(&widget) || qobject_cast<const QAbstractSpinBox*>(&widget) ||
           qobject_cast<const QAbstractItemView*>(&widget) || qobject_cast<const QTabBar*>(&widget);
}

// Whether `widget` is a text or a control that `root` shows: visible, of a readable kind, and not a
// part of another such control (the clear button of a field, the arrows of a spin box, the
// calendar's own buttons are the control's business).
bool shownReadable(const QWidget& widget, const QWidget& root) {
    if (!widget.isVisible() || !readable(widget))
        return false;
    for (const QWidget* up = widget.parentWidget(); up && up != &root; up = up->parentWidget()) {
        if (qobject_cast<const QComboBox*>(up) || qobject_cast<const QAbstractSpinBox*>(up) ||
            qobject_cast<const QLineEdit*>(up) || qobject_cast<const QTabBar*>(up))
            return false;
    }
    return true;
}

// The part of `widget` that shows inside `root`: its rectangle cut by every parent's, in root's
// coordinates.
QRect shownRect(const QWidget& widget, const QWidget& root) {
    QRect shown(widget.mapTo(&root, QPoint(0, 0)), widget.size());
    for (const QWidget* up = widget.parentWidget(); up; up = up->parentWidget()) {
        shown &= QRect(up->mapTo(&root, QPoint(0, 0)), up->size());
        if (up == &root)
            break;
    }
    return shown;
}

bool within(const QWidget& inner, const QWidget& outer) {
    return outer.isAncestorOf(&inner);
}

} // namespace

QStringList overlappingWidgets(const QWidget& root) {
    QList<const QWidget*> shown;
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (shownReadable(*widget, root) && !shownRect(*widget, root).isEmpty())
            shown << widget;
    }
    QStringList overlaps;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            const QWidget& a = *shown[i];
            const QWidget& b = *shown[j];
            if (within(a, b) || within(b, a))
                continue;
            // A pixel shared at an edge is not an overlap.
            const QRect common = shownRect(a, root) & shownRect(b, root);
            if (common.width() > 1 && common.height() > 1)
                overlaps << QStringLiteral("%1 \"%2\" and %3 \"%4\" overlap by %5x%6 px")
                                .arg(where(a), a.property("text").toString(), where(b),
                                     b.property("text").toString())
                                .arg(common.width())
                                .arg(common.height());
        }
    }
    return overlaps;
}

QStringList clippedWidgets(const QWidget& root) {
    QStringList clipped;
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (!shownReadable(*widget, root) || qobject_cast<const QAbstractItemView*>(widget))
            continue;
        // Inside a scroll area's viewport the content scrolls: what lies past the viewport is
        // reached by scrolling, not lost.
        QRect own(QPoint(0, 0), widget->size());
        const QWidget* inner = widget;
        for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
            own.translate(inner->pos());
            if (qobject_cast<const QAbstractScrollArea*>(up->parentWidget()) &&
                static_cast<const QAbstractScrollArea*>(up->parentWidget())->viewport() == up)
                break;
            if (!QRect(QPoint(0, 0), up->size()).adjusted(-1, -1, 1, 1).contains(own)) {
                clipped << QStringLiteral("%1 \"%2\" (%3x%4) runs out of %5 (%6x%7)")
                               .arg(where(*widget), widget->property("text").toString())
                               .arg(widget->width())
                               .arg(widget->height())
                               .arg(where(*up))
                               .arg(up->width())
                               .arg(up->height());
                break;
            }
            if (up == &root)
                break;
            inner = up;
        }
    }
    return clipped;
}

namespace {
// A translucent ink as it shows over its opaque ground.
QColor blended(const QColor& ink, const QColor& ground) {
    const float alpha = ink.alphaF();
    return QColor::fromRgbF(ink.redF() * alpha + ground.redF() * (1 - alpha),
                            ink.greenF() * alpha + ground.greenF() * (1 - alpha),
                            ink.blueF() * alpha + ground.blueF() * (1 - alpha));
}

// One text as `root` shows it: the widget that draws it, its letters, its ink as it shows and the
// ground read from `root`'s picture around it (invalid where none could be read).
struct DrawnText {
    const QWidget* widget;
    QString text;
    QColor ink;
    QColor ground;
};

// Every text `root` draws where its own window shows it, icon glyphs left out.
QList<DrawnText> drawnTexts(const QWidget& root) {
    QWidget& base = const_cast<QWidget&>(root);
    const QImage picture = base.grab().toImage();
    const qreal scale = picture.devicePixelRatio();
    // Painting a widget may rebuild others (a strip that lays itself out again): each is held weakly.
    QList<QPointer<QWidget>> widgets{&base};
    for (QWidget* child : base.findChildren<QWidget*>())
        widgets << child;
    QList<DrawnText> drawn;
    for (const QPointer<QWidget>& widget : std::as_const(widgets)) {
        // Only what `root`'s own window shows: a menu or a list the page keeps as a child is a window
        // of its own.
        if (!widget || !widget->isVisible() || widget->window() != root.window() ||
            (widget != &root && !root.isAncestorOf(widget)))
            continue;
        const QRect shown = widget == &root ? root.rect() : shownRect(*widget, root);
        if (shown.isEmpty())
            continue;
        const QPoint offset = widget->mapTo(&root, QPoint(0, 0));
        for (const PaintedText& text : paintedTexts(*widget)) {
            if (text.font.family().contains(QLatin1String("Material")))
                continue;
            QRectF span = text.span;
            if (!text.clip.isEmpty())
                span &= text.clip;
            const QRect area = span.translated(offset).toAlignedRect() & shown;
            if (area.width() < 2 || area.height() < 2)
                continue;
            const QRect pixels(QPoint(int(area.left() * scale), int(area.top() * scale)),
                               QPoint(int(area.right() * scale), int(area.bottom() * scale)));
            const QColor ground = inkprobe::groundOf(picture, pixels, text.ink);
            drawn.append(
                {widget, text.text, ground.isValid() ? blended(text.ink, ground) : text.ink, ground});
        }
    }
    return drawn;
}
} // namespace

QStringList faintTexts(const QWidget& root) {
    QStringList faint;
    for (const DrawnText& text : drawnTexts(root)) {
        const double ratio = text.ground.isValid() ? readableink::contrast(text.ink, text.ground) : 1.0;
        const double needed = text.widget->isEnabled() ? 4.5 : 3.0;
        if (ratio < needed)
            faint << QStringLiteral("%1 \"%2\": %3 on %4 is %5:1")
                         .arg(where(*text.widget), text.text, text.ink.name(),
                              text.ground.isValid() ? text.ground.name() : QStringLiteral("its own colour"))
                         .arg(ratio, 0, 'f', 2);
    }
    return faint;
}

QStringList textsOnLightGround(const QWidget& root) {
    // The dark theme's lightest ground (a chosen row, a tinted chip) stays well below this.
    constexpr double kLightGround = 0.45;
    const auto luminance = [](const QColor& colour) {
        // Relative luminance, as contrast is measured with.
        return (readableink::contrast(colour, Qt::black) - 1.0) * 0.05;
    };
    QStringList light;
    for (const DrawnText& text : drawnTexts(root)) {
        if (text.ground.isValid() && luminance(text.ground) > kLightGround)
            light << QStringLiteral("%1 \"%2\" stands on %3")
                         .arg(where(*text.widget), text.text, text.ground.name());
    }
    return light;
}

QStringList openedPickerFaults(const QWidget& root) {
    QStringList faults;
    for (QComboBox* box : root.findChildren<QComboBox*>()) {
        if (!box->isVisible() || !box->isEnabled() || box->count() == 0)
            continue;
        box->showPopup();
        QCoreApplication::processEvents();
        QAbstractItemView* list = box->view();
        const QString name = QStringLiteral("%1 \"%2\"").arg(where(*box), box->currentText());
        int whole = 0;
        int rowHeight = 0;
        for (int row = 0; row < box->count(); ++row) {
            const QRect rect =
                list->visualRect(box->model()->index(row, box->modelColumn(), box->rootModelIndex()));
            rowHeight = std::max(rowHeight, rect.height());
            if (rect.isValid() && list->viewport()->rect().contains(rect))
                ++whole;
        }
        // The room above or below the box, whichever is larger, less the list's frame.
        const QRect screen = box->screen()->availableGeometry();
        const QRect at(box->mapToGlobal(QPoint(0, 0)), box->size());
        const int frame = list->window()->height() - list->viewport()->height();
        const int room = std::max(screen.bottom() - at.bottom(), at.top() - screen.top()) - frame;
        const int fits = rowHeight > 0 ? room / rowHeight : box->count();
        const int wanted = std::min({box->count(), box->maxVisibleItems(), fits});
        if (whole < wanted)
            faults << QStringLiteral("%1 opens with %2 of %3 entries whole, room for %4")
                          .arg(name)
                          .arg(whole)
                          .arg(box->count())
                          .arg(wanted);
        if (list->horizontalScrollBar()->isVisible())
            faults << name + QStringLiteral(" opens a list that scrolls sideways");
        for (const QString& cut : cutRowTexts(*list))
            faults << name + QStringLiteral(" opens with ") + cut;
        box->hidePopup();
        QCoreApplication::processEvents();
    }
    return faults;
}
