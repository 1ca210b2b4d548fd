/*
 * Builds the notice for a location that no route matches: icon, heading, the location itself and a
 * button that sends the router to "/". RouterView creates it when the router reports no route.
 */
#include "app/router/RouteNotFoundPage.h"

#include "app/router/AppRouter.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/AppThemeController.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

RouteNotFoundPage::RouteNotFoundPage(const QString& location, AppRouter& router, QWidget* parent)
    : QWidget(parent) {
    setProperty("role", "page");
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);
    layout->setSpacing(10);
    auto* icon = new QLabel(this);
    // The colour is given as a member of ThemeColors, not as a value, so it is looked up in a
    // theme's colours.
    AppIcons::show(icon, QStringLiteral("explore_off"), &ThemeColors::primary, 48);
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    auto* heading = new QLabel(QStringLiteral("Page not found"), this);
    heading->setProperty("role", "headline");
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    auto* detail = new QLabel(QStringLiteral("Nothing lives at \"%1\".").arg(location), this);
    // Keeps markup in the location from being rendered, as QLabel detects rich text by default.
    detail->setTextFormat(Qt::PlainText);
    detail->setProperty("role", "muted");
    detail->setAlignment(Qt::AlignCenter);
    layout->addWidget(detail);
    auto* back = new QPushButton(QStringLiteral("Go to Dashboard"), this);
    back->setProperty("variant", "filled");
    back->setCursor(Qt::PointingHandCursor);
    layout->addWidget(back, 0, Qt::AlignCenter);
    // The click handler holds this pointer, so the router must outlive the page.
    AppRouter* r = &router;
    connect(back, &QPushButton::clicked, this, [r] { r->go(QStringLiteral("/")); });
}
