#include "ui/widgets/ListStateView.h"

#include "core/utils/DisplayText.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/FigureValue.h"
#include "ui/widgets/ListStates.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

ListStateView::ListStateView(QWidget* rows, QWidget* empty, const Texts& texts, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);

    m_loading = dialogchrome::loadingState(m_stack);
    m_stack->addWidget(m_loading);

    m_empty = empty;
    m_stack->addWidget(m_empty);

    m_rowsPage = new QWidget(m_stack);
    auto* rowsColumn = new QVBoxLayout(m_rowsPage);
    rowsColumn->setContentsMargins(0, 0, 0, 0);
    rowsColumn->setSpacing(8);
    m_notice = new QFrame(m_rowsPage);
    m_notice->setObjectName(QStringLiteral("listStaleNotice"));
    const ThemeColors& colors = AppTheme::current();
    m_notice->setStyleSheet(QStringLiteral("#listStaleNotice { background: %1; border: 1px solid %2; "
                                           "border-radius: 8px; }")
                                .arg(AppTheme::tint(colors.warning), AppTheme::css(colors.warning)));
    auto* noticeRow = new QHBoxLayout(m_notice);
    noticeRow->setContentsMargins(12, 6, 8, 6);
    noticeRow->setSpacing(10);
    noticeRow->addWidget(dialogchrome::iconLabel(QStringLiteral("cloud_off"), colors.warning, 20, m_notice),
                         0, Qt::AlignTop);
    m_noticeText = new QLabel(m_notice);
    m_noticeText->setTextFormat(Qt::PlainText);
    m_noticeText->setWordWrap(true);
    noticeRow->addWidget(m_noticeText, 1);
    auto* noticeRetry = new QPushButton(texts.retryText, m_notice);
    noticeRetry->setProperty("variant", QStringLiteral("text"));
    noticeRetry->setCursor(Qt::PointingHandCursor);
    noticeRow->addWidget(noticeRetry, 0, Qt::AlignVCenter);
    m_notice->hide();
    rowsColumn->addWidget(m_notice);
    rowsColumn->addWidget(rows, 1);
    m_stack->addWidget(m_rowsPage);

    m_failed = new RetryState(texts.failedTitle, texts.retryText, m_stack);
    m_stack->addWidget(m_failed);

    connect(noticeRetry, &QPushButton::clicked, this, &ListStateView::retryRequested);
    connect(m_failed, &RetryState::retryRequested, this, &ListStateView::retryRequested);
    showPage(m_loading);
}

void ListStateView::beginRead() {
    m_state = State::Loading;
    if (!m_hasRows)
        showPage(m_loading);
    emit stateChanged();
}

void ListStateView::showRows(int rowCount) {
    m_state = State::Loaded;
    m_count = rowCount;
    m_hasRows = rowCount > 0;
    m_reason.clear();
    m_notice->hide();
    showPage(m_hasRows ? m_rowsPage : m_empty);
    emit stateChanged();
}

void ListStateView::showFailure(const QString& reason) {
    m_state = State::Failed;
    m_count.reset();
    m_reason = reason;
    if (m_hasRows) {
        m_noticeText->setText(
            tr("Not current: these rows are from the last successful read. %1").arg(reason));
        m_notice->show();
        showPage(m_rowsPage);
    } else {
        m_failed->setMessage(reason);
        showPage(m_failed);
    }
    emit stateChanged();
}

void ListStateView::clear() {
    m_state = State::Loading;
    m_count.reset();
    m_hasRows = false;
    m_reason.clear();
    m_notice->hide();
    showPage(m_loading);
    emit stateChanged();
}

QString ListStateView::countText(std::optional<int> count) {
    return count ? display::count(*count) : FigureValue::kUnknown;
}

QWidget* ListStateView::shownPage() const {
    return m_stack->currentWidget();
}

void ListStateView::showPage(QWidget* page) {
    m_stack->setCurrentWidget(page);
}
