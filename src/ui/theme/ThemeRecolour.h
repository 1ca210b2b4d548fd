#pragma once

#include "ui/theme/AppTheme.h"

#include <QColor>

// Pages, dialogs and notices take theme colours when they are built: in their own style sheets,
// rich texts and palettes, in the glyphs they show and in the pens they keep. A theme change carries
// each of those colours over to the new theme: a role's colour (or a status tone's) to the same role's,
// a role's tint over a card or the page to the same tint over the new one, and an ink as far as it
// needs to read on the ground it now stands on. Whatever is open repaints in the new theme without
// being built again. Colours that are no theme's own (white ink on a filled button, a fixed snack
// bar ground) stay as they are.
namespace themerecolour {

// What a colour paints: letters, glyphs and pens, or grounds, borders and tints. White and black are
// roles of the light theme's grounds, but fixed inks on coloured grounds.
enum class Use { Ink, Ground };

// Carries every widget of the application over from `from` to `to`: its own style sheet, the
// brushes set in its palette, and a label's glyph and rich text.
void carryOverWidgets(const ThemeColors& from, const ThemeColors& to);

// A colour given in the theme current at the time, painted in the theme current when it is painted:
// for widgets that keep a colour to paint with.
class ThemedColour {
public:
    ThemedColour() = default;
    ThemedColour(QColor colour, Use use);

    QColor now() const;
    bool isValid() const { return m_colour.isValid(); }

private:
    QColor m_colour;
    Use m_use = Use::Ink;
    bool m_dark = false;
};

} // namespace themerecolour
