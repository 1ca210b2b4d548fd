#pragma once

#include <QSize>
#include <QStringList>

class QTabBar;
class QWidget;

// Texts that `root` shows cut, one line each naming the widget and its text: a visible label whose
// text needs more room than it has, a push or tool button narrower than its text and icon, a
// combo box that clips its current choice (the kit's box shortens it with "…" instead, but never
// through a figure: an amount, a number or an id), rows of a list that read alike once cut, a tab
// laid out narrower than its title and badge or scrolled out of its bar, a badge beside a tab title
// that spills out of its tab, a table header section narrower than its title, and a horizontal
// scroll bar under a list, and a text painted in a list row that runs out of its cell or is
// shortened with no way to read it whole (see cutRowTexts). Text is measured with the widget's own font, so
// the check holds whatever fonts a machine has. A widget whose tooltip carries the whole text may cut it.
QStringList cutTexts(const QWidget& root);

// Every two texts or controls of `root` that are drawn over one another (a picture over a heading,
// a button over a label), as far as each shows inside its parents.
QStringList overlappingWidgets(const QWidget& root);

// Every text or control of `root` that runs out of a parent, so the parent clips it (in height too:
// half a line, a button squeezed off its row). Content inside a scroll area's viewport is reached by
// scrolling and is not counted.
QStringList clippedWidgets(const QWidget& root);

// Every button and tab title of `root` whose shown text differs from `text` with each "&&" read
// as one '&': a single '&' in a control that takes mnemonics hides itself and underlines the next
// letter.
QStringList mnemonicTexts(const QWidget& root);

// Every picker of `root` that draws no drop-down arrow beside its choice, or keeps more room for
// the arrow than the arrow takes, so its choices are shortened earlier than they need be. The
// arrow is read from the picker's own picture.
QStringList pickersWithoutArrow(const QWidget& root);

// Every text `root` draws that does not read on the ground it is drawn on, in the theme applied:
// below 4.5:1, or below 3:1 in a disabled control. The letters' colour is the pen each text is
// painted with (its own paint, rows of lists included); the ground is read from `root`'s picture
// around the text. Icon glyphs are pictures, not text, and are left out.
QStringList faintTexts(const QWidget& root);

// Every text `root` draws on a light ground: in the dark theme, a part that kept a colour of the
// light one (a chip, a tag, a panel built before the theme changed, or given a fixed light colour).
QStringList textsOnLightGround(const QWidget& root);

// Opens every picker `root` shows, one at a time, and answers what is wrong with its list: fewer
// entries whole than the list holds where the screen has room for them, an entry whose text is cut,
// a list that scrolls sideways. Each list is closed again.
QStringList openedPickerFaults(const QWidget& root);

// The width and height tab `index` of `bar` asks for: its icon, whole title and badges.
QSize tabSizeWanted(const QTabBar& bar, int index);
