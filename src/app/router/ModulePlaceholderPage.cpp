#include "app/router/ModulePlaceholderPage.h"

#include "app/router/AppRouter.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/AppThemeController.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel* iconLabel(const QString& glyph, QWidget* parent) {
    auto* icon = new QLabel(parent);
    // The pixmap is set only inside the followed callback, so each run reads the current theme's
    // primary colour and the label's own pixel ratio. The label is passed as well, to tie the
    // callback to it.
    AppThemeController::follow(icon, [icon, glyph] {
        icon->setPixmap(AppIcons::pixmap(glyph, AppTheme::current().primary, 48, AppIcons::Style::Filled,
                                         icon->devicePixelRatioF()));
    });
    icon->setAlignment(Qt::AlignCenter);
    return icon;
}
} // namespace

ModulePlaceholderPage::ModulePlaceholderPage(const QString& title, const QString& location, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_location(location) {
    setProperty("role", "page");
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);
    layout->setSpacing(10);
    layout->addWidget(iconLabel(QStringLiteral("widgets"), this));
    auto* heading = new QLabel(title, this);
    heading->setProperty("role", "headline");
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    m_detail = new QLabel(this);
    m_detail->setProperty("role", "muted");
    m_detail->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_detail);
    // Must come after m_detail is created, because setInitialTab() writes to that label.
    setInitialTab(0);
}

// Tab 0 leaves the bare location, any other number is added to it: "/classes" with tab 2 reads
// "/classes · tab 2".
void ModulePlaceholderPage::setInitialTab(int tab) {
    m_initialTab = tab;
    m_detail->setText(m_initialTab ? QStringLiteral("%1 · tab %2").arg(m_location).arg(m_initialTab)
                                   : m_location);
}

RouteNotFoundPage::RouteNotFoundPage(const QString& location, AppRouter& router, QWidget* parent)
    : QWidget(parent) {
    setProperty("role", "page");
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);
    layout->setSpacing(10);
    layout->addWidget(iconLabel(QStringLiteral("explore_off"), this));
    auto* heading = new QLabel(QStringLiteral("Page not found"), this);
    heading->setProperty("role", "headline");
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    auto* detail = new QLabel(QStringLiteral("Nothing lives at \"%1\".").arg(location), this);
    // The location is text from outside this page, so it is shown literally. QLabel's default
    // would detect markup in it and render that.
    detail->setTextFormat(Qt::PlainText);
    detail->setProperty("role", "muted");
    detail->setAlignment(Qt::AlignCenter);
    layout->addWidget(detail);
    auto* back = new QPushButton(QStringLiteral("Go to Dashboard"), this);
    back->setProperty("variant", "filled");
    back->setCursor(Qt::PointingHandCursor);
    layout->addWidget(back, 0, Qt::AlignCenter);
    AppRouter* r = &router;
    // The lambda keeps a pointer to the router, which must outlive the page. With the page as
    // context, the connection ends when the page goes.
    connect(back, &QPushButton::clicked, this, [r] { r->go(QStringLiteral("/")); });
}
