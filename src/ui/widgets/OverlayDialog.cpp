#include "ui/widgets/OverlayDialog.h"

#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/AppThemeController.h"
#include "ui/theme/ThemedStyle.h"

#include <QCloseEvent>
#include <QCoro/QCoroSignal>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

OverlayDialog::OverlayDialog(QWidget* anchor, int panelWidth)
    : QWidget(anchor->window())
    , m_shadow(16, 40, QPoint(0, 12), QColor(0, 0, 0, 110))
    , m_panelWidth(panelWidth)
    , m_anchor(anchor) {
    setAttribute(Qt::WA_StyledBackground, false);
    setFocusPolicy(Qt::StrongFocus);
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("OverlayDialogPanel"));
    themedstyle::set(m_panel, [](const ThemeColors& c) {
        return QStringLiteral(
                   "#OverlayDialogPanel { background: %1; border: 1px solid %2; border-radius: 16px; }")
            .arg(AppTheme::css(c.surface), AppTheme::css(c.divider));
    });
    m_panelLayout = new QVBoxLayout(m_panel);
    m_panelLayout->setContentsMargins(24, 22, 24, 20);
    m_panelLayout->setSpacing(14);
    parentWidget()->installEventFilter(this);
    m_panel->installEventFilter(this);
    hide();
}

void OverlayDialog::setMaximumPanelHeight(int height) {
    m_maxPanelHeight = height;
    layoutPanel();
}

void OverlayDialog::setPanelHeight(int height) {
    m_fixedPanelHeight = height;
    layoutPanel();
}

OverlayDialog* OverlayDialog::openDialog(QWidget* anchor) {
    if (!anchor)
        return nullptr;
    const auto dialogs =
        anchor->window()->findChildren<OverlayDialog*>(QString(), Qt::FindDirectChildrenOnly);
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
        if (!(*it)->isFinished())
            return *it;
    }
    return nullptr;
}

void OverlayDialog::open() {
    m_previousFocus = parentWidget()->focusWidget();
    setGeometry(parentWidget()->rect());
    layoutPanel();
    show();
    raise();
    setFocus(Qt::PopupFocusReason);
    // Put the keyboard on the first control of the sheet.
    if (QWidget* first = m_panel->nextInFocusChain(); first && m_panel->isAncestorOf(first))
        first->setFocus(Qt::TabFocusReason);
}

void OverlayDialog::done(int result) {
    if (m_finished)
        return;
    m_finished = true;
    hide();
    // Gives the keyboard back to where it was, so the window's keys work again at once.
    if (m_previousFocus && m_previousFocus->isVisible())
        m_previousFocus->setFocus(Qt::OtherFocusReason);
    emit finished(result);
    deleteLater();
}

namespace {
// Hands on a dialog's result, or 0 when the dialog is destroyed unfinished; it lives apart from the
// dialog, so an awaiting task resumes either way.
class OverlayResultRelay final : public QObject {
    Q_OBJECT

public:
    explicit OverlayResultRelay(OverlayDialog* dialog) {
        connect(dialog, &OverlayDialog::finished, this, &OverlayResultRelay::resulted);
        connect(dialog, &QObject::destroyed, this, [this] { emit resulted(0); });
    }

signals:
    void resulted(int result);
};
} // namespace

QCoro::Task<int> OverlayDialog::waitFor(QPointer<OverlayDialog> dialog) {
    if (!dialog || dialog->isFinished())
        co_return 0;
    const auto relay = std::make_unique<OverlayResultRelay>(dialog.data());
    auto qCoroTask = qCoro(relay.get(), &OverlayResultRelay::resulted);
    const auto result = co_await std::move(qCoroTask);
    co_return result;
}

void OverlayDialog::setTopAnchor(int top) {
    m_topAnchor = top;
    layoutPanel();
}

void OverlayDialog::layoutPanel() {
    const QRect before = m_panel->geometry();
    const QSize area = size();
    const bool anchored = m_topAnchor >= 0;
    // Never narrower than its content needs (a row of buttons keeps its titles whole), as far as
    // the window allows.
    const int wanted = qMax(m_panelWidth, m_panel->minimumSizeHint().width());
    const int width = qMin(wanted, area.width() - (anchored ? 80 : 48));
    m_panel->setFixedWidth(width);
    // Wrapped texts take the height they need at this width, not at the width their hint guesses.
    const int wrappedHeight = m_panel->hasHeightForWidth() ? m_panel->heightForWidth(width) : -1;
    int height = m_fixedPanelHeight > 0 ? m_fixedPanelHeight
                                        : (wrappedHeight > 0 ? wrappedHeight : m_panel->sizeHint().height());
    if (m_maxPanelHeight > 0)
        height = qMin(height, m_maxPanelHeight);
    height = qMin(height, anchored ? area.height() - m_topAnchor - 40 : area.height() - 48);
    m_panel->setFixedHeight(qMax(height, 0));
    m_panel->move((area.width() - width) / 2,
                  anchored ? m_topAnchor : (area.height() - m_panel->height()) / 2);
    // The shadow reaches beyond the panel: where it lay and where it lies now are painted again.
    if (m_panel->geometry() != before)
        update();
}

bool OverlayDialog::event(QEvent* event) {
    // The window's shortcuts stay quiet while the sheet is open; keys reach the sheet instead.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void OverlayDialog::closeEvent(QCloseEvent* event) {
    // Closing the sheet like a window dismisses it.
    reject();
    QWidget::closeEvent(event);
}

void OverlayDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, AppTheme::current().dark ? 150 : 100));
    // Drawn beneath the panel, from a picture blurred once for the panel's size.
    if (m_panel->isVisible())
        m_shadow.paint(painter, m_panel->geometry(), devicePixelRatioF());
}

void OverlayDialog::mousePressEvent(QMouseEvent* event) {
    if (m_dismissOutside && !m_panel->geometry().contains(event->position().toPoint()))
        reject();
    event->accept();
}

void OverlayDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        reject();
        return event->accept();
    }
    // Keys stay inside the sheet; the page under it must not react.
    event->accept();
}

bool OverlayDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        layoutPanel();
    }
    // Something in the sheet was shown, hidden or changed its size (a verdict, a button): the sheet
    // takes the room it now needs before its layout shares out the old room.
    if (watched == m_panel && event->type() == QEvent::LayoutRequest && isVisible())
        layoutPanel();
    return QWidget::eventFilter(watched, event);
}

bool OverlayDialog::focusNextPrevChild(bool next) {
    QWidget* from = window()->focusWidget();
    if (!from || !isAncestorOf(from))
        from = this;
    QWidget* candidate = from;
    // The focus chain runs through the whole window; only the sheet's own controls may take the keyboard.
    while (true) {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (!candidate || candidate == from)
            break;
        if (candidate != this && isAncestorOf(candidate) && candidate->isEnabled() &&
            candidate->isVisible() && (candidate->focusPolicy() & Qt::TabFocus)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    // None other: the keyboard stays where it is, or on the sheet itself, so Escape still reaches it.
    if (from == this || !from->isEnabled() || !from->isVisible())
        setFocus(Qt::OtherFocusReason);
    return true;
}

QWidget* OverlayDialog::buildHeader(const QString& iconName, const ThemedColour& iconColor,
                                    const QString& title, const QString& subtitle, bool closeButton) {
    auto* header = new QWidget(m_panel);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* iconBox = new QLabel(header);
    iconBox->setFixedSize(40, 40);
    iconBox->setAlignment(Qt::AlignCenter);
    themedstyle::set(iconBox, [iconColor](const ThemeColors& theme) {
        return QStringLiteral("background: %1; border-radius: 10px;")
            .arg(AppTheme::tint(iconColor.in(theme)));
    });
    AppIcons::show(iconBox, iconName, iconColor, 22);
    row->addWidget(iconBox, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleLabel = new QLabel(title, header);
    titleLabel->setObjectName(QStringLiteral("dialogTitle"));
    titleLabel->setProperty("role", "title");
    texts->addWidget(titleLabel);
    if (!subtitle.isEmpty()) {
        auto* sub = new QLabel(subtitle, header);
        sub->setProperty("role", "muted");
        sub->setStyleSheet(QStringLiteral("font-size: 12px;"));
        texts->addWidget(sub);
    }
    row->addLayout(texts, 1);
    if (closeButton) {
        auto* close = new QToolButton(header);
        close->setObjectName(QStringLiteral("dialogCloseButton"));
        themedstyle::follow(close, [close](const ThemeColors&) {
            close->setIcon(AppIcons::icon(QStringLiteral("close"), &ThemeColors::textMuted));
        });
        close->setIconSize(QSize(20, 20));
        close->setCursor(Qt::PointingHandCursor);
        connect(close, &QToolButton::clicked, this, &OverlayDialog::reject);
        row->addWidget(close, 0, Qt::AlignTop);
    }
    return header;
}

#include "OverlayDialog.moc"
