#include "ui/widgets/PaintedRowDelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QPicture>
#include <QToolTip>

QString PaintedRowDelegate::drawFitted(QPainter* painter, const QRect& rect, int flags, const QString& text,
                                       Qt::TextElideMode mode) const {
    const QString shown = QFontMetrics(painter->font()).elidedText(text, mode, rect.width());
    painter->drawText(rect, flags, shown);
    if (m_shortened && shown != text)
        m_shortened->append({painter->worldTransform().mapRect(rect), text.trimmed()});
    return shown;
}

bool PaintedRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() == QEvent::ToolTip && index.isValid()) {
        // The row is laid out again exactly as it was painted, into a picture nobody shows.
        QList<Shortened> shortened;
        QPicture picture;
        QPainter painter(&picture);
        m_shortened = &shortened;
        paint(&painter, option, index);
        m_shortened = nullptr;
        painter.end();
        for (const Shortened& text : std::as_const(shortened)) {
            if (text.rect.contains(event->pos())) {
                QToolTip::showText(event->globalPos(), text.text, view->viewport(), text.rect);
                return true;
            }
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
