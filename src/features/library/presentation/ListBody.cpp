/*
 * Keeps a ring, a note and the list as pages of one stack, of which one shows at a time. showState
 * picks the page, and the queries read the answer back from the stack, so no separate state flag
 * is kept.
 */
#include "features/library/presentation/ListBody.h"

#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/ProgressRing.h"

#include <QLabel>
#include <QVBoxLayout>

ListBody::ListBody(QWidget* content, const QString& emptyIcon, QWidget* parent)
    : QStackedWidget(parent)
    , m_ring(new ProgressRing(32, AppTheme::current().primary))
    , m_emptyPage(new QWidget)
    , m_emptyText(new QLabel)
    , m_content(content) {
    const ThemeColors& theme = AppTheme::current();
    auto* ringPage = new QWidget;
    auto* ringLayout = new QVBoxLayout(ringPage);
    ringLayout->addStretch();
    ringLayout->addWidget(m_ring, 0, Qt::AlignHCenter);
    ringLayout->addStretch();

    auto* emptyLayout = new QVBoxLayout(m_emptyPage);
    emptyLayout->addStretch();
    if (!emptyIcon.isEmpty()) {
        auto* icon = new QLabel;
        icon->setPixmap(AppIcons::pixmap(emptyIcon, theme.textMuted, 64));
        icon->setAlignment(Qt::AlignCenter);
        emptyLayout->addWidget(icon);
    }
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::css(theme.textMuted)));
    emptyLayout->addWidget(m_emptyText);
    emptyLayout->addStretch();

    // The order fixes the indexes showState and isShowingRing use: ring 0, note 1, list 2. The
    // first page added becomes current, so the ring shows until showState is called.
    addWidget(ringPage);
    addWidget(m_emptyPage);
    addWidget(m_content);
}

void ListBody::showState(bool loading, bool empty, const QString& emptyText) {
    m_emptyText->setText(emptyText);
    // Loading wins over empty: true, true gives 0; false, true gives 1; false, false gives 2.
    setCurrentIndex(loading ? 0 : empty ? 1 : 2);
}

bool ListBody::isShowingRing() const {
    return currentIndex() == 0;
}

bool ListBody::isShowingContent() const {
    return currentWidget() == m_content;
}

QString ListBody::emptyText() const {
    return currentWidget() == m_emptyPage ? m_emptyText->text() : QString();
}
