#include "ui/widgets/TabStrip.h"

#include "ui/widgets/MnemonicText.h"

#include <QFont>
#include <QLabel>
#include <QTabBar>

namespace tabstrip {

void keepInView(QTabBar* bar) {
    bar->setExpanding(false);
    bar->setUsesScrollButtons(false);
    bar->setElideMode(Qt::ElideRight);
    // The theme paints tab titles semi-bold, but the bar shortens a title with its own font: a
    // title shortened for the lighter weight is drawn wider than its room, centred, over the icon.
    QFont font = bar->font();
    font.setWeight(QFont::DemiBold);
    bar->setFont(font);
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
