/*
 * Builds two informational sheets, one on the statuses of an application and one on the steps of a
 * registration. Each create method fills a dialog's panel from top to bottom with a header, a
 * divider, a scrolling body and a row of buttons, and returns it unopened. The matching show
 * method opens that dialog and waits on it. The wording is held in tables inside the create
 * methods. Parts coloured by the theme restyle themselves through themedstyle::follow callbacks,
 * while parts in the fixed blue are styled once.
 */
#include "features/auth/presentation/LoginInfoDialogs.h"

#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/AppThemeController.h"
#include "ui/theme/StatusTone.h"
#include "ui/theme/ThemedStyle.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Both sheets share this limit; content that needs more room scrolls in the body.
constexpr int kMaxHeight = 520;

QFrame* sheetDivider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setProperty("role", "divider");
    return line;
}

// The body scrolls inside the sheet's height.
QVBoxLayout* scrollingBody(OverlayDialog* dialog) {
    auto* scroll = new QScrollArea(dialog->panel());
    // The content follows the viewport's width, so wrapped labels break their lines anew instead
    // of running out of sight sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The child selector reaches the content widget, which sits inside the viewport; its own
    // ground would otherwise cover the panel's.
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // Made without a parent because setWidget below hands it to the scroll area, which then
    // deletes it.
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 6, 0);
    layout->setSpacing(12);
    scroll->setWidget(content);
    // The stretch gives the body the height left over by the header, divider and buttons, which
    // are added without one.
    dialog->panelLayout()->addWidget(scroll, 1);
    return layout;
}

} // namespace

// The parent may be null, as it is for the rows of the status list: the layout a row is added to
// adopts it.
QWidget* LoginInfoDialogs::_buildStatusRow(const QString& status, const QString& description,
                                           QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(12);
    auto* chip = new QLabel(status, row);
    chip->setObjectName(QStringLiteral("statusChip"));
    // One width for every chip makes the descriptions start at the same x, however long the status
    // is.
    chip->setFixedWidth(125);
    chip->setAlignment(Qt::AlignCenter);
    // The callback outlives this call, so it holds its own copy of the status. It asks for the
    // tone on each run instead of keeping the colours of the theme in force when the row was
    // built.
    themedstyle::follow(chip, [chip, status](const ThemeColors&) {
        const StatusTone tone = statusTone(status);
        chip->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 6px; padding: 4px 0; "
                                           "font-size: 10px; font-weight: 700;")
                                .arg(AppTheme::css(tone.ink), AppTheme::css(tone.ground)));
    });
    layout->addWidget(chip, 0, Qt::AlignTop);
    auto* text = new QLabel(description, row);
    text->setWordWrap(true);
    text->setProperty("role", "secondary");
    text->setStyleSheet(QStringLiteral("font-size: 12px;"));
    layout->addWidget(text, 1);
    return row;
}

OverlayDialog* LoginInfoDialogs::createTrackApplicationDialog(QWidget* anchor) {
    auto* dialog = new OverlayDialog(anchor, 540);
    dialog->setObjectName(QStringLiteral("TrackApplicationDialog"));
    dialog->setMaximumPanelHeight(kMaxHeight);
    // fromRgba reads the number as alpha, red, green, blue, so the leading FF is what makes the
    // colour opaque.
    dialog->panelLayout()->addWidget(dialog->buildHeader(
        QStringLiteral("track_changes"), ThemedColour::fixed(QColor::fromRgba(0xFF10B981)),
        QStringLiteral("Track Application Status"),
        QStringLiteral("Inspect school onboarding verification lifecycle"), true));
    dialog->panelLayout()->addWidget(sheetDivider(dialog->panel()));
    QVBoxLayout* body = scrollingBody(dialog);

    // Widgets made here without a parent get one when they are added to the body's layout, which
    // also settles who deletes them.
    auto* fieldLabel = new QLabel(QStringLiteral("Application Number"));
    fieldLabel->setStyleSheet(QStringLiteral("font-weight: 600;"));
    body->addWidget(fieldLabel);
    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("applicationNumberField"));
    field->setPlaceholderText(QStringLiteral("e.g. VA-REG-2026-000001"));
    // The action belongs to the field and starts with an empty icon; the callback below supplies
    // the real one and renews it with the theme.
    QAction* ticket = field->addAction(QIcon(), QLineEdit::LeadingPosition);
    themedstyle::follow(ticket, [ticket](const ThemeColors&) {
        ticket->setIcon(AppIcons::icon(QStringLiteral("confirmation_number"), &ThemeColors::textMuted));
    });
    body->addWidget(field);

    auto* heading = new QLabel(QStringLiteral("Application Status Lifecycle:"));
    heading->setStyleSheet(QStringLiteral("font-weight: 700;"));
    body->addSpacing(6);
    body->addWidget(heading);
    // Each status in the colour its meaning has wherever it shows.
    const struct {
        const char* code;
        const char* description;
    } statuses[] = {
        {"SUBMITTED", "Application received; queued for Super Admin review."},
        {"UNDER_REVIEW", "Document and institutional compliance check in progress."},
        {"NEEDS_INFORMATION", "Super admin requested additional documentation or clarification."},
        {"APPROVED", "School verified! Tenant database schema and admin account created."},
        {"REJECTED", "Application declined due to eligibility or verification issues."},
    };
    // The code serves both as the chip's text and as the key for its tone, so rewording an entry
    // can also change its colour.
    for (const auto& status : statuses)
        body->addWidget(_buildStatusRow(QString::fromLatin1(status.code),
                                        QString::fromUtf8(status.description), nullptr));
    // Takes up spare height at the end, so the rows stay together at the top when the body is
    // taller than they need.
    body->addStretch(1);

    // The buttons go into the panel's layout and not the body's, so they stay in view while the
    // text scrolls.
    auto* foot = new QHBoxLayout;
    auto* sample = new QPushButton(QStringLiteral("Sample Number"), dialog->panel());
    sample->setObjectName(QStringLiteral("sampleNumberButton"));
    sample->setProperty("variant", "text");
    sample->setCursor(Qt::PointingHandCursor);
    foot->addWidget(sample);
    foot->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Close"), dialog->panel());
    close->setObjectName(QStringLiteral("closeButton"));
    close->setProperty("variant", "filled");
    close->setCursor(Qt::PointingHandCursor);
    foot->addWidget(close);
    dialog->panelLayout()->addLayout(foot);

    // The field is the connection's context object: if it is destroyed the connection goes too,
    // and the captured pointer is not used afterwards. A click replaces whatever was typed.
    QObject::connect(sample, &QPushButton::clicked, field,
                     [field] { field->setText(QString::fromLatin1(kSampleApplicationNumber)); });
    QObject::connect(close, &QPushButton::clicked, dialog, &OverlayDialog::accept);
    return dialog;
}

OverlayDialog* LoginInfoDialogs::createRegistrationInfoDialog(QWidget* anchor) {
    // One blue for the header, badges, info icon and portal line. It is the same in light and dark
    // themes, so those parts set up here need no theme callback.
    const QColor blue = QColor::fromRgba(0xFF0F62FE);
    auto* dialog = new OverlayDialog(anchor, 580);
    dialog->setObjectName(QStringLiteral("RegistrationInfoDialog"));
    dialog->setMaximumPanelHeight(kMaxHeight);
    dialog->panelLayout()->addWidget(
        dialog->buildHeader(QStringLiteral("app_registration"), ThemedColour::fixed(blue),
                            QStringLiteral("School Onboarding & Registration"), QString(), true));
    dialog->panelLayout()->addWidget(sheetDivider(dialog->panel()));
    QVBoxLayout* body = scrollingBody(dialog);

    auto* intro =
        new QLabel(QStringLiteral("To register your school on the Vantora School ERP platform, complete "
                                  "the online onboarding application:"));
    intro->setWordWrap(true);
    body->addWidget(intro);

    const struct {
        const char* number;
        const char* title;
        const char* description;
    } steps[] = {
        {"1", "School Information",
         "Legal name, registration number, established year, official contacts & address."},
        {"2", "School Type", "Select archetype (Day School, College, Academy, Boarding, Montessori)."},
        {"3", "School Size", "Student headcount, teaching/administrative staff size, and branch count."},
        {"4", "Boarding & Mess",
         "Hostel capacity, number of dormitories/hostels, and mess facilities (if applicable)."},
        {"5", "Administrator", "Designated school administrator name, official email, phone, and role."},
        {"6", "Review & Submission",
         "Confirm accuracy, accept terms, and generate application number (VA-REG-...)."},
    };
    for (const auto& step : steps) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("registrationStep"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
        auto* badge = new QLabel(QString::fromLatin1(step.number), row);
        // A radius of 11 is half the side of 22, which turns the square label into a disc.
        badge->setFixedSize(22, 22);
        badge->setAlignment(Qt::AlignCenter);
        badge->setStyleSheet(
            QStringLiteral("color: %1; background: %2; border-radius: 11px; font-weight: 700; "
                           "font-size: 11px;")
                .arg(AppTheme::css(blue), AppTheme::tint(blue)));
        layout->addWidget(badge, 0, Qt::AlignTop);
        auto* text = new QLabel(row);
        text->setTextFormat(Qt::RichText);
        text->setWordWrap(true);
        // The label reads its text as HTML, so the tables' plain text is escaped first: "Boarding
        // & Mess" becomes "Boarding &amp; Mess" and shows as written.
        const QString title = QString::fromUtf8(step.title).toHtmlEscaped();
        const QString description = QString::fromUtf8(step.description).toHtmlEscaped();
        // The secondary colour is written into the markup itself, so a theme change has to rebuild
        // the whole text. Passing the three values to one arg call fills the places in a single
        // pass, so a percent sign in the wording could not be taken for a place marker.
        themedstyle::follow(text, [text, title, description](const ThemeColors&) {
            text->setText(QStringLiteral("<span style=\"font-weight:600;\">%1: </span>"
                                         "<span style=\"color:%2;\">%3</span>")
                              .arg(title, AppTheme::current().textSecondary.name(), description));
        });
        layout->addWidget(text, 1);
        body->addWidget(row);
    }

    auto* note = new QFrame;
    note->setObjectName(QStringLiteral("registrationNote"));
    // The ground is picked by hand for dark and light, while the border uses the theme's divider
    // colour. Both change with the theme, so the sheet is set again on each callback.
    themedstyle::follow(note, [note](const ThemeColors&) {
        const ThemeColors& c = AppTheme::current();
        const QColor ground = c.dark ? QColor::fromRgba(0xFF2A2F36) : QColor::fromRgba(0xFFF1F5F9);
        note->setStyleSheet(
            QStringLiteral("#registrationNote { background: %1; border: 1px solid %2; border-radius: 8px; }")
                .arg(AppTheme::css(ground), AppTheme::css(c.divider)));
    });
    auto* noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(12, 10, 12, 10);
    noteRow->setSpacing(10);
    auto* info = new QLabel(note);
    // Drawn once at the dialog's pixel ratio, so that it is sharp on high-density screens.
    info->setPixmap(AppIcons::pixmap(QStringLiteral("info"), blue, 18, AppIcons::Style::Filled,
                                     dialog->devicePixelRatioF()));
    noteRow->addWidget(info, 0, Qt::AlignTop);
    auto* noteText =
        new QLabel(QStringLiteral("Applications are reviewed by the Super Admin before tenant setup is "
                                  "completed. You will receive an application number (e.g. "
                                  "VA-REG-2026-000001) upon submission."),
                   note);
    noteText->setWordWrap(true);
    // A transparent ground lets the note's own colour show behind the text.
    noteText->setStyleSheet(QStringLiteral("font-size: 12px; background: transparent;"));
    noteRow->addWidget(noteText, 1);
    body->addWidget(note);
    body->addStretch(1);

    auto* foot = new QHBoxLayout;
    auto* portal =
        new QLabel(QStringLiteral("Admissions & Registration: Use official online portal"), dialog->panel());
    portal->setStyleSheet(
        QStringLiteral("color: %1; font-size: 12px; font-weight: 600;").arg(AppTheme::css(blue)));
    foot->addWidget(portal);
    foot->addStretch(1);
    auto* gotIt = new QPushButton(QStringLiteral("Got It"), dialog->panel());
    gotIt->setObjectName(QStringLiteral("gotItButton"));
    gotIt->setProperty("variant", "filled");
    gotIt->setCursor(Qt::PointingHandCursor);
    foot->addWidget(gotIt);
    dialog->panelLayout()->addLayout(foot);
    QObject::connect(gotIt, &QPushButton::clicked, dialog, &OverlayDialog::accept);
    return dialog;
}

// A QCoro task runs at once up to its first suspension, so the dialog is built and opened during
// the call itself. This code uses the anchor only in that part. The QPointer turns null if the
// dialog is destroyed during the wait, and no result is handed back to the caller.
QCoro::Task<> LoginInfoDialogs::showTrackApplicationDialog(QWidget* anchor) {
    QPointer<OverlayDialog> dialog = createTrackApplicationDialog(anchor);
    dialog->open();
    auto waitForTask = OverlayDialog::waitFor(dialog);
    co_await std::move(waitForTask);
}

// Follows the same order as the tracking dialog: create, open, then wait, with the dialog held by
// a QPointer throughout.
QCoro::Task<> LoginInfoDialogs::showRegistrationInfoDialog(QWidget* anchor) {
    QPointer<OverlayDialog> dialog = createRegistrationInfoDialog(anchor);
    dialog->open();
    auto waitForTask = OverlayDialog::waitFor(dialog);
    co_await std::move(waitForTask);
}
