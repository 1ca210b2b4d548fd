#include "ui/widgets/ChoiceBox.h"

#include "core/network/ReadState.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QListView>
#include <QRegularExpression>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolTip>

namespace {

// A row may narrow a box to this many characters before its neighbours give way.
constexpr int kShortestChoiceLength = 8;

} // namespace

ChoiceBox::ChoiceBox(QWidget* parent)
    : QComboBox(parent) {
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

QString ChoiceBox::shownText() const {
    QStyleOptionComboBox option;
    initLabelOption(&option);
    return option.currentText;
}

void ChoiceBox::setPlaceholder(const QString& text) {
    setPlaceholderText(text);
    updateGeometry();
}

void ChoiceBox::followRead(const ReadStatus* read, const QString& what) {
    if (m_read)
        disconnect(m_read, nullptr, this, nullptr);
    if (!m_read)
        m_restingPlaceholder = placeholderText();
    m_read = read;
    m_what = what;
    if (read)
        connect(read, &ReadStatus::changed, this, &ChoiceBox::showRead);
    // The page fills the choices after the read lands: the count is looked at again when it does.
    QAbstractItemModel* choices = model();
    connect(choices, &QAbstractItemModel::rowsInserted, this, &ChoiceBox::showRead, Qt::UniqueConnection);
    connect(choices, &QAbstractItemModel::rowsRemoved, this, &ChoiceBox::showRead, Qt::UniqueConnection);
    connect(choices, &QAbstractItemModel::modelReset, this, &ChoiceBox::showRead, Qt::UniqueConnection);
    showRead();
}

void ChoiceBox::setStandIns(const QString& notice) {
    m_standIns = notice;
    showRead();
}

void ChoiceBox::showRead() {
    const bool failed = m_read && m_read->phase() == ReadStatus::Phase::Failed;
    const bool hasChoices = count() > 0;
    QString placeholder;
    if (m_read && !hasChoices) {
        switch (m_read->phase()) {
        case ReadStatus::Phase::Idle:
            break;
        case ReadStatus::Phase::Reading:
            placeholder = tr("Loading %1…").arg(m_what);
            break;
        case ReadStatus::Phase::Failed:
            placeholder = tr("Could not load %1").arg(m_what);
            break;
        case ReadStatus::Phase::Read:
            placeholder = tr("No %1").arg(m_what);
            break;
        }
    }
    // Choices held while the read holds none of its own are the page's stand-ins, never a read's.
    const bool standIn = hasChoices && (!m_standIns.isEmpty() || (failed && !m_read->hasValue()));
    const QString failure = failed ? m_read->failureReason() : QString();
    if (standIn)
        m_readNotice = ((m_standIns.isEmpty() ? tr("These %1 were not read.").arg(m_what) : m_standIns) +
                        QLatin1Char(' ') + failure)
                           .trimmed();
    else if (failed && hasChoices)
        m_readNotice =
            tr("Not current: these %1 are from the last successful read. %2").arg(m_what, failure).trimmed();
    else
        m_readNotice = failure;
    m_notCurrent = standIn || (failed && hasChoices);
    setPlaceholder(placeholder.isEmpty() ? m_restingPlaceholder : placeholder);
    update();
}

QSize ChoiceBox::sizeHint() const {
    return withPlaceholderRoom(QComboBox::sizeHint());
}

QSize ChoiceBox::minimumSizeHint() const {
    QSize hint = QComboBox::minimumSizeHint();
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QSize shortest(fontMetrics().horizontalAdvance(QLatin1Char('X')) * kShortestChoiceLength,
                         fontMetrics().height());
    hint.setWidth(
        qMin(hint.width(), style()->sizeFromContents(QStyle::CT_ComboBox, &option, shortest, this).width()));
    // A placeholder says why nothing is chosen: the box keeps it whole rather than shortening it.
    return withPlaceholderRoom(hint);
}

QSize ChoiceBox::withPlaceholderRoom(QSize hint) const {
    if (currentIndex() >= 0 || placeholderText().isEmpty())
        return hint;
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QSize text(fontMetrics().boundingRect(placeholderText()).width() + 2, fontMetrics().height());
    hint.setWidth(
        qMax(hint.width(), style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this).width()));
    return hint;
}

void ChoiceBox::showPopup() {
    // The list may hold every entry; the room on the screen sets the limit below.
    setMaxVisibleItems(std::max(1, count()));
    QComboBox::showPopup();
    QAbstractItemView* list = view();
    QWidget* popup = list->window();
    const QModelIndex root = rootModelIndex();
    int rowHeight = 0;
    for (int row = 0; row < count(); ++row)
        rowHeight = std::max(rowHeight, list->sizeHintForRow(row));
    if (rowHeight <= 0)
        return;
    const int frameHeight = popup->height() - list->viewport()->height();
    const int frameWidth = popup->width() - list->viewport()->width();
    const QRect screen = this->screen()->availableGeometry();
    const QRect at(mapToGlobal(QPoint(0, 0)), size());
    const int below = screen.bottom() - at.bottom();
    const int above = at.top() - screen.top();
    // A list that spaces its entries keeps that space around each of them.
    const auto* entries = qobject_cast<const QListView*>(list);
    const int spacing = entries ? entries->spacing() : 0;
    const int pitch = rowHeight + 2 * spacing;
    const int wanted = count() * pitch + frameHeight;
    const bool down = wanted <= below || below >= above;
    const int room = down ? below : above;
    // Where the entries do not all fit, the list shows as many whole rows as fit and scrolls; sized
    // for all of them, it shows no scroll bar.
    const int rows = std::clamp((room - frameHeight) / pitch, 1, count());
    const int height = rows * pitch + frameHeight;
    list->setVerticalScrollBarPolicy(rows < count() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    const int scrollBar =
        rows < count() ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list) : 0;
    const int widest = list->sizeHintForColumn(modelColumn());
    const int width = std::min(std::max(at.width(), widest + frameWidth + scrollBar), screen.width());
    const int x = std::clamp(at.left(), screen.left(), screen.right() - width + 1);
    popup->setGeometry(x, down ? at.bottom() + 1 : at.top() - height, width, height);
    list->scrollTo(model()->index(currentIndex(), modelColumn(), root));
}

bool ChoiceBox::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // The page's own tooltip, if any, says what the box chooses; a shortened choice follows whole,
        // then why the choices are missing or not current.
        QStringList lines;
        if (!toolTip().isEmpty())
            lines << toolTip();
        if (currentIndex() >= 0 && shownText() != currentText())
            lines << currentText();
        if (!m_readNotice.isEmpty())
            lines << m_readNotice;
        if (lines.size() > (toolTip().isEmpty() ? 0 : 1)) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), lines.join(QLatin1Char('\n')),
                               this);
            return true;
        }
    }
    return QComboBox::event(event);
}

void ChoiceBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    initLabelOption(&option);
    painter.setFont(labelFont());
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

QFont ChoiceBox::labelFont() const {
    QFont label = font();
    label.setItalic(m_notCurrent);
    return label;
}

void ChoiceBox::initLabelOption(QStyleOptionComboBox* option) const {
    initStyleOption(option);
    if (currentIndex() < 0 && !placeholderText().isEmpty()) {
        option->palette.setBrush(QPalette::ButtonText, option->palette.placeholderText());
        option->currentText = placeholderText();
    }
    option->currentText = fitted(*option);
}

QString ChoiceBox::fitted(const QStyleOptionComboBox& option) const {
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const int room = field.width() - (option.currentIcon.isNull() ? 0 : option.iconSize.width() + 6);
    const QString& text = option.currentText;
    // The box's width is measured on the text's ink, so a choice whose ink fits stays whole.
    const QFontMetrics metrics(labelFont());
    if (metrics.boundingRect(text).width() <= room)
        return text;
    return keepingFigures(text, room);
}

QString ChoiceBox::keepingFigures(const QString& text, int room) const {
    // Words give way before figures: the longest stretch of words between the choice's figures (an
    // id, a number, an amount) is shortened from its end, so what tells the choices apart stays.
    static const QRegularExpression figure(QStringLiteral("\\S*\\d\\S*"));
    qsizetype from = 0;
    qsizetype to = 0;
    qsizetype previousEnd = 0;
    QRegularExpressionMatchIterator figures = figure.globalMatch(text);
    const auto consider = [&](qsizetype start, qsizetype end) {
        if (end - start > to - from) {
            from = start;
            to = end;
        }
    };
    bool anyFigure = false;
    while (figures.hasNext()) {
        const QRegularExpressionMatch match = figures.next();
        anyFigure = true;
        consider(previousEnd, match.capturedStart());
        previousEnd = match.capturedEnd();
    }
    consider(previousEnd, text.size());
    const QFontMetrics metrics(labelFont());
    const QChar ellipsis(0x2026);
    if (anyFigure && to > from) {
        // Keep the stretch's trailing blank, so the ellipsis stands apart from the figure after it.
        const QString after = (text.at(to - 1).isSpace() ? QStringLiteral(" ") : QString()) + text.mid(to);
        const auto shortened = [&](qsizetype kept) {
            return QStringView(text).left(from + kept).trimmed().toString() + ellipsis + after;
        };
        if (metrics.boundingRect(shortened(0)).width() <= room) {
            qsizetype fits = 0;
            qsizetype tooLong = to - from;
            while (tooLong - fits > 1) {
                const qsizetype middle = (fits + tooLong) / 2;
                (metrics.boundingRect(shortened(middle)).width() <= room ? fits : tooLong) = middle;
            }
            return shortened(fits);
        }
    }
    return metrics.elidedText(text, Qt::ElideRight, room);
}
