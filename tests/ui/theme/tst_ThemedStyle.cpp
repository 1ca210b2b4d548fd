#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemedStyle.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QTest>
#include <optional>
#include <tuple>

Q_DECLARE_METATYPE(ThemeRole)

namespace {

QColor groundOf(QWidget& widget) {
    return widget.grab().toImage().pixelColor(widget.width() / 2, widget.height() / 2);
}

AppThemeData themeOf(bool dark) {
    return dark ? AppTheme::darkTheme() : AppTheme::lightTheme();
}

// The colour a one-colour glyph is drawn in: that of its opaque pixels.
std::optional<QColor> inkOf(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 255)
                return pixel;
        }
    }
    return std::nullopt;
}

} // namespace

class TestThemedStyle : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { AppTheme::apply(AppTheme::lightTheme()); }

    // A sheet written from roles shows each role's colour of the theme changed to, whichever way the
    // change goes: also a role that shares its colour with another in the first theme (the light
    // theme's dialogs and cards are both white), and roles used where no other widget uses them.
    void aThemeChangeWritesTheSheetFromTheNewRoles_data() {
        QTest::addColumn<ThemeRole>("ground");
        QTest::addColumn<ThemeRole>("ink");
        QTest::addColumn<bool>("fromDark");
        for (const bool fromDark : {false, true}) {
            const char* way = fromDark ? "dark to light" : "light to dark";
            QTest::addRow("dialog surface and text, %s", way)
                << &ThemeColors::surface << &ThemeColors::text << fromDark;
            QTest::addRow("navigation ground and secondary text, %s", way)
                << &ThemeColors::navBackground << &ThemeColors::textSecondary << fromDark;
            QTest::addRow("title text as a ground, app bar as an ink, %s", way)
                << &ThemeColors::titleText << &ThemeColors::appBar << fromDark;
        }
    }
    void aThemeChangeWritesTheSheetFromTheNewRoles() {
        QFETCH(ThemeRole, ground);
        QFETCH(ThemeRole, ink);
        QFETCH(bool, fromDark);
        AppTheme::apply(themeOf(fromDark));
        QLabel label(QStringLiteral("Term fees"));
        label.resize(120, 40);
        themedstyle::set(&label, [ground, ink](const ThemeColors& theme) {
            return QStringLiteral("QLabel { background: %1; color: %2; }")
                .arg(AppTheme::css(theme.*ground), AppTheme::css(theme.*ink));
        });
        QCOMPARE(groundOf(label), AppTheme::current().*ground);

        AppTheme::apply(themeOf(!fromDark));
        const ThemeColors& now = AppTheme::current();
        QCOMPARE(groundOf(label), now.*ground);
        label.ensurePolished();
        QCOMPARE(label.palette().color(QPalette::WindowText), now.*ink);
    }

    // Two roles with one colour in one theme and two in the next: each widget takes its own role's.
    // Also a theme the application never had before (a new role colour, a new ground).
    void rolesSharingAColourPartAtTheChange() {
        ThemeColors shared = AppTheme::lightColors();
        shared.card = QColor(0xFA, 0xFA, 0xF0);
        shared.surface = shared.card;
        ThemeColors parted = AppTheme::darkColors();
        parted.card = QColor(0x30, 0x20, 0x10);
        parted.surface = QColor(0x10, 0x20, 0x30);
        AppTheme::apply({shared, AppTheme::paletteFor(shared), AppTheme::styleSheetFor(shared)});
        QFrame card;
        QFrame dialog;
        for (QFrame* frame : {&card, &dialog})
            frame->resize(60, 30);
        themedstyle::set(&card, [](const ThemeColors& theme) {
            return QStringLiteral("QFrame { background: %1; }").arg(AppTheme::css(theme.card));
        });
        themedstyle::set(&dialog, [](const ThemeColors& theme) {
            return QStringLiteral("QFrame { background: %1; }").arg(AppTheme::css(theme.surface));
        });
        QCOMPARE(groundOf(card), groundOf(dialog));

        AppTheme::apply({parted, AppTheme::paletteFor(parted), AppTheme::styleSheetFor(parted)});
        QCOMPARE(groundOf(card), parted.card);
        QCOMPARE(groundOf(dialog), parted.surface);
    }

    // The light theme's cards and dialogs are both white; the dark theme sets them apart. A widget
    // styled from each, a palette written from each and a glyph drawn from each take their own
    // role's colour after the switch, not the colour the other one's white becomes.
    void twoRolesOfOneLightColourPartInTheDarkTheme() {
        const ThemeColors light = AppTheme::lightColors();
        const ThemeColors dark = AppTheme::darkColors();
        QCOMPARE(light.card, light.surface);
        QVERIFY(dark.card != dark.surface);
        QFrame card;
        QFrame dialog;
        QLabel cardInk;
        QLabel dialogInk;
        for (auto [frame, ink, role] : {std::tuple{&card, &cardInk, &ThemeColors::card},
                                        std::tuple{&dialog, &dialogInk, &ThemeColors::surface}}) {
            frame->resize(60, 30);
            themedstyle::set(frame, [role](const ThemeColors& theme) {
                return QStringLiteral("QFrame { background: %1; }").arg(AppTheme::css(theme.*role));
            });
            themedstyle::follow(ink, [ink, role](const ThemeColors& theme) {
                QPalette palette = ink->palette();
                palette.setColor(QPalette::WindowText, theme.*role);
                ink->setPalette(palette);
            });
        }
        const QIcon cardGlyph = AppIcons::icon(QStringLiteral("home"), &ThemeColors::card);
        const QIcon dialogGlyph = AppIcons::icon(QStringLiteral("home"), &ThemeColors::surface);
        QCOMPARE(groundOf(card), groundOf(dialog));

        AppTheme::apply(AppTheme::darkTheme());
        QCOMPARE(groundOf(card), dark.card);
        QCOMPARE(groundOf(dialog), dark.surface);
        QCOMPARE(cardInk.palette().color(QPalette::WindowText), dark.card);
        QCOMPARE(dialogInk.palette().color(QPalette::WindowText), dark.surface);
        QCOMPARE(inkOf(cardGlyph.pixmap(24).toImage()), dark.card);
        QCOMPARE(inkOf(dialogGlyph.pixmap(24).toImage()), dark.surface);
    }

    // A glyph drawn from a role, on a button or shown by a label, repaints in the role's colour of
    // each theme; one in a colour that is no theme's keeps it.
    void aGlyphFromARoleRepaintsInTheNewTheme() {
        const QIcon muted = AppIcons::icon(QStringLiteral("search"), &ThemeColors::textMuted);
        const QIcon white = AppIcons::icon(QStringLiteral("search"), ThemedColour::fixed(Qt::white));
        QLabel shown;
        AppIcons::show(&shown, QStringLiteral("search"), &ThemeColors::primary, 24);
        QCOMPARE(inkOf(muted.pixmap(24).toImage()), AppTheme::lightColors().textMuted);
        QCOMPARE(inkOf(shown.pixmap().toImage()), AppTheme::lightColors().primary);

        for (const bool dark : {true, false}) {
            AppTheme::apply(themeOf(dark));
            const ThemeColors& now = AppTheme::current();
            QCOMPARE(inkOf(muted.pixmap(24).toImage()), now.textMuted);
            QCOMPARE(inkOf(shown.pixmap().toImage()), now.primary);
            QCOMPARE(inkOf(white.pixmap(24).toImage()), QColor(Qt::white));
        }
    }

    // A hook named again takes the earlier one's place, and one whose owner is gone runs no more.
    void aFollowedHookIsReplacedByNameAndEndsWithItsOwner() {
        int first = 0;
        int second = 0;
        int unnamed = 0;
        {
            QLabel owner;
            themedstyle::follow(
                &owner, [&first](const ThemeColors&) { ++first; }, QStringLiteral("ink"));
            themedstyle::follow(
                &owner, [&second](const ThemeColors&) { ++second; }, QStringLiteral("ink"));
            themedstyle::follow(&owner, [&unnamed](const ThemeColors&) { ++unnamed; });
            AppTheme::apply(AppTheme::darkTheme());
            QCOMPARE(first, 1);
            QCOMPARE(second, 2);
            QCOMPARE(unnamed, 2);
        }
        AppTheme::apply(AppTheme::lightTheme());
        QCOMPARE(second, 2);
        QCOMPARE(unnamed, 2);
    }

    // A sheet set since by other means is that code's: a theme change leaves it as it was set.
    void aSheetSetSinceIsKept() {
        QFrame frame;
        themedstyle::set(&frame, [](const ThemeColors& theme) {
            return QStringLiteral("QFrame { background: %1; }").arg(AppTheme::css(theme.card));
        });
        const QString own = QStringLiteral("QFrame { background: #123456; }");
        frame.setStyleSheet(own);
        AppTheme::apply(AppTheme::darkTheme());
        QCOMPARE(frame.styleSheet(), own);
        QVERIFY(!themedstyle::isThemed(&frame));
    }

    // A colour kept to paint with is the role's colour of the theme current when it is painted; a
    // colour that is no theme's stays.
    void aKeptColourIsLookedUpWhenPainted() {
        const ThemedColour muted(&ThemeColors::textMuted, 128);
        const ThemedColour white = ThemedColour::fixed(Qt::white);
        QCOMPARE(muted.now(), AppTheme::withAlpha(AppTheme::lightColors().textMuted, 128));
        AppTheme::apply(AppTheme::darkTheme());
        QCOMPARE(muted.now(), AppTheme::withAlpha(AppTheme::darkColors().textMuted, 128));
        QCOMPARE(white.now(), QColor(Qt::white));
        QVERIFY(!ThemedColour().isValid());
        const ThemedColour keyFill =
            ThemedColour::perTheme(QColor(0xF1, 0xF5, 0xF9), QColor(0x33, 0x41, 0x55));
        QCOMPARE(keyFill.now(), QColor(0x33, 0x41, 0x55));
        QCOMPARE(keyFill.in(AppTheme::lightColors()), QColor(0xF1, 0xF5, 0xF9));
        QCOMPARE(ThemedColour::statusGround(StatusMeaning::Refused).now(),
                 statusTone(StatusMeaning::Refused, AppTheme::darkColors()).ground);
    }
};

QTEST_MAIN(TestThemedStyle)
#include "tst_ThemedStyle.moc"
