#pragma once

#include <QString>

class QLabel;
class QTabBar;

// How every page's tab strip shows its titles and counts.
namespace tabstrip {

// Keeps every tab of `bar` in view: when the titles do not fit, the tabs' side padding narrows,
// then their icons go, then the titles break onto two lines, and only then is each title shortened
// with an ellipsis (its tooltip carries it whole) instead of scrolling tabs out of sight.
void keepInView(QTabBar* bar);

// Sets the title of tab `index`: its ampersands shown as themselves, the whole title in its tooltip.
void setTitle(QTabBar* bar, int index, const QString& title);

// Shows `count` in the badge beside tab `index`'s title, or hides the badge when `count` is empty.
// A tab is as wide as its badge's current size, so the badge is sized to its text and the tabs laid
// out again: a long count then sits beside its title instead of over the next tab.
void setBadge(QTabBar* bar, int index, QLabel* badge, const QString& count);

} // namespace tabstrip
