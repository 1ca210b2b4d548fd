#include "ui/widgets/TabStrip.h"

#include "ui/widgets/MnemonicText.h"

#include <QLabel>
#include <QTabBar>

namespace tabstrip {

void keepInView(QTabBar* bar) {
    bar->setExpanding(false);
    bar->setUsesScrollButtons(false);
    bar->setElideMode(Qt::ElideRight);
}

void setTitle(QTabBar* bar, int index, const QString& title) {
    bar->setTabText(index, withLiteralAmpersands(title));
    bar->setTabToolTip(index, title);
}

void setBadge(QTabBar* bar, int index, QLabel* badge, const QString& count) {
    badge->setText(count);
    badge->resize(badge->sizeHint());
    // Setting the button again makes the bar measure and lay out its tabs anew.
    bar->setTabButton(index, QTabBar::RightSide, nullptr);
    badge->hide();
    if (!count.isEmpty())
        bar->setTabButton(index, QTabBar::RightSide, badge);
}

} // namespace tabstrip
