#pragma once

#include "ui/theme/AppTheme.h"
#include "ui/theme/StatusTone.h"

#include <QColor>
#include <QMetaType>
#include <QString>
#include <functional>
#include <optional>

class QObject;
class QWidget;

// A colour of the theme named by what it is for: &ThemeColors::textMuted, &ThemeColors::card.
using ThemeRole = QColor ThemeColors::*;

// A widget's style sheet written from the roles of the theme, not from colours: the widget keeps how
// its sheet is written in a property, and every theme change writes it again from the new theme's
// roles. Two roles that share a colour in one theme stay two roles in the next.
//
//   themedstyle::set(label, [](const ThemeColors& theme) {
//       return QStringLiteral("color: %1;").arg(AppTheme::css(theme.textMuted));
//   });
namespace themedstyle {

using Writer = std::function<QString(const ThemeColors&)>;

// The property that holds a widget's writer.
inline constexpr char kProperty[] = "themedStyleWriter";

// Sets the widget's style sheet from the current theme, and from each theme after it.
void set(QWidget* widget, Writer writer);
// Whether the widget's style sheet is written from roles: set() wrote it and nothing has set
// another since.
bool isThemed(QWidget* widget);
// Every widget whose style sheet is written from roles takes it from `theme`, then every hook
// followed runs with it.
void restyleAll(const ThemeColors& theme);

// What a widget takes from the theme besides its sheet (a palette, a rich text, a glyph's pixmap),
// written from the roles of each theme: `hook` runs now and at every theme change while `owner`
// lives. A later hook of the same non-empty `name` on the same owner takes the earlier one's place.
using Hook = std::function<void(const ThemeColors&)>;
void follow(QObject* owner, Hook hook, const QString& name = {});

} // namespace themedstyle

// A colour looked up when it is painted or a sheet is written: a role of the theme (at an alpha of its
// own), a status tone's ink or ground, or a colour that is no theme's (white ink on a filled button).
class ThemedColour {
public:
    ThemedColour() = default;
    ThemedColour(ThemeRole role, int alpha = 255); // NOLINT(google-explicit-constructor)
    static ThemedColour statusInk(StatusMeaning meaning);
    static ThemedColour statusGround(StatusMeaning meaning);
    static ThemedColour fixed(QColor colour);
    // A colour the product sets apart for each theme, not one of its roles.
    static ThemedColour perTheme(QColor light, QColor dark);

    QColor in(const ThemeColors& theme) const;
    QColor now() const { return in(AppTheme::current()); }
    bool isValid() const { return m_role != nullptr || m_status || m_fixed.isValid(); }

private:
    ThemeRole m_role = nullptr;
    int m_alpha = 255;
    std::optional<StatusMeaning> m_status;
    bool m_statusGround = false;
    QColor m_fixed;
    QColor m_dark; // of a colour set apart for each theme: m_fixed is the light one
};
