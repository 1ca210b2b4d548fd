/*
 * Builds and opens the platform administrator's dialogs: small alerts put together here, an About
 * box, and larger dialogs that have classes of their own. A show method first makes its dialog
 * with all its contents, then gives it to run(), which opens it and finishes once it has closed.
 * The alerts share one path: makeAlert() returns the frame, the method fills the content column,
 * adds the buttons and calls run(). Platform figures arrive as an optional overview; when it is
 * absent, the dialogs that show them give an unknown mark or a sentence saying so instead of a
 * zero. No state is kept between calls.
 */
#include "features/platform/presentation/PlatformDialogs.h"

#include "core/constants/PublisherInfo.h"
#include "core/di/ServiceLocator.h"
#include "core/updater/AppUpdateService.h"
#include "core/utils/DisplayText.h"
#include "features/academics/data/repositories/AcademicsRepository.h"
#include "features/platform/presentation/ApplicationReviewDialog.h"
#include "features/platform/presentation/ApplicationsDialog.h"
#include "features/platform/presentation/AuditLogsDialog.h"
#include "features/platform/presentation/ChangeRequestsDialog.h"
#include "features/platform/services/ChangeRequestReads.h"
#include "features/reports/data/repositories/ReportsRemoteRepository.h"
#include "features/reports/services/ReportReads.h"
#include "features/updater/presentation/AppUpdatePrompt.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/StatusTone.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/OverlayDialog.h"
#include "ui/widgets/SnackBar.h"
#include "ui/widgets/TextBoxLines.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

using namespace dialogchrome;

namespace {

// Colours of the theme shown, written again at each theme change, so the texts read in either theme.
ThemedColour primaryInk() {
    // This is a pointer to a member of ThemeColors, not a colour value. It is looked up in
    // whichever theme is passed in, so one ThemedColour serves both the light and the dark look.
    return &ThemeColors::primary;
}

// Callers name what a figure means, such as Success or Refused, and leave the actual colour to the
// theme.
ThemedColour toneInk(StatusMeaning meaning) {
    return ThemedColour::statusInk(meaning);
}

// The About dialog's own grey for names and its tagline, for the look it opened in.
ThemedColour aboutGrey(bool dark) {
    // Unlike the two inks above, this colour does not change with the theme. The caller decides on
    // `dark` once, so the grey stays matched to the ground that the About dialog chose when it was
    // built. The leading FF of both values is the alpha byte, so both greys are opaque.
    return ThemedColour::fixed(dark ? QColor::fromRgba(0xFFC6C6C6) : QColor::fromRgba(0xFF525252));
}

// Colours a label's text through its palette and registers the same step for later theme changes.
void setTextColor(QLabel* label, const ThemedColour& color) {
    // The colour is captured by value because callers pass temporaries, which are gone long before
    // the theme next changes. A reference captured here would dangle.
    themedstyle::follow(
        label,
        [label, color](const ThemeColors& theme) {
            // The label's current palette is read on each run and only WindowText is replaced, so
            // the other roles keep whatever they hold by then.
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, color.in(theme));
            label->setPalette(palette);
        },
        QStringLiteral("textColour"));
}

// A small alert: a title row of an icon-font glyph and the title, content, and buttons at the bottom
// right. The glyph comes from the application's icon font: a machine without an emoji font would
// show an emoji as an empty box.
struct Alert {
    // These are plain pointers into one widget tree, and the struct owns none of them. An Alert
    // can therefore be copied or dropped freely, but its pointers are good only while the dialog
    // exists.
    OverlayDialog* dialog = nullptr;
    // Empty when makeAlert() returns; the show method fills it from top to bottom.
    QVBoxLayout* content = nullptr;
    // Starts with a stretch, so whatever is added afterwards gathers at the right in the order of
    // the calls: Cancel added before Send stands to its left.
    QHBoxLayout* buttons = nullptr;

    // Adds a button without connecting it, so the caller must connect its click. The object name
    // identifies the button independently of its visible text.
    QPushButton* addButton(const QString& text, bool filled, const QString& objectName) {
        auto* button = new QPushButton(text, dialog);
        button->setObjectName(objectName);
        // Both flags follow `filled`. Qt turns auto-default on for push buttons inside a QDialog,
        // so it is switched off explicitly for a secondary button; otherwise that button could
        // take over the Enter key when it has the focus.
        button->setAutoDefault(filled);
        button->setDefault(filled);
        button->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(button);
        return button;
    }
    // A button that closes the dialog and does nothing else.
    QPushButton* addClosingButton(const QString& text, bool filled = true) {
        // The object name is the same whether the text reads Close, Done or Dismiss, so code that
        // looks for the closing button need not know the wording.
        QPushButton* button = addButton(text, filled, QStringLiteral("closeButton"));
        QObject::connect(button, &QPushButton::clicked, dialog, &OverlayDialog::accept);
        return button;
    }
};

// Lays out the frame of an alert: heading row, content column, button row. All three are placed in
// the column here, so callers may fill content and buttons in any order without changing where
// they appear. The dialog is not opened; that is left to run().
Alert makeAlert(QWidget* parent, const QString& glyph, const QString& title, int width,
                const QString& objectName) {
    Alert alert;
    alert.dialog = new OverlayDialog(parent, width);
    alert.dialog->setObjectName(objectName);
    alert.dialog->setWindowTitle(title);
    QVBoxLayout* column = alert.dialog->panelLayout();
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(16);
    auto* headingRow = new QHBoxLayout;
    headingRow->setSpacing(10);
    auto* symbol = iconLabel(glyph, &ThemeColors::primary, 24, alert.dialog);
    symbol->setObjectName(QStringLiteral("dialogSymbol"));
    headingRow->addWidget(symbol);
    auto* heading = textLabel(title, alert.dialog, 4, 700);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    // A long title wraps within the alert's width instead of forcing it wider. The stretch of 1
    // below gives the heading all the space that the symbol leaves.
    heading->setWordWrap(true);
    headingRow->addWidget(heading, 1);
    column->addLayout(headingRow);
    alert.content = new QVBoxLayout;
    alert.content->setSpacing(kGap);
    column->addLayout(alert.content);
    alert.buttons = new QHBoxLayout;
    alert.buttons->setSpacing(8);
    // This stretch has to come before the first button, since it is what pushes the buttons to the
    // right.
    alert.buttons->addStretch(1);
    column->addLayout(alert.buttons);
    return alert;
}

// Makes a paragraph that wraps to the dialog's width. The caller still has to add it to a layout.
QLabel* bodyText(const QString& text, QWidget* parent, const QString& objectName) {
    auto* label = textLabel(text, parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    return label;
}

// A row with one text at the left and one at the right.
QHBoxLayout* pairRow(QLabel* left, QLabel* right) {
    // The row has no parent until the caller adds it to another layout. The labels must already
    // have the dialog as their parent, as coloredLabel() gives them.
    auto* row = new QHBoxLayout;
    row->addWidget(left);
    row->addStretch(1);
    row->addWidget(right);
    return row;
}

// Makes a one-line label whose colour follows the theme through setTextColor(). Bold means weight
// 700, otherwise it is 400.
QLabel* coloredLabel(const QString& text, QWidget* parent, const ThemedColour& color, bool bold,
                     const QString& objectName) {
    auto* label = textLabel(text, parent, 0, bold ? 700 : 400);
    label->setObjectName(objectName);
    setTextColor(label, color);
    return label;
}

// One figure of the lifecycle dialog: the value large and bold in its colour, the label beneath.
QWidget* lifecycleStatItem(const QString& label, const QString& value, const ThemedColour& color,
                           QWidget* parent) {
    auto* item = new QWidget(parent);
    // The name is built from the caption, for instance "stat:Active", and the figure inside is
    // always named "value". One figure can thus be found among its neighbours by looking up the
    // item first and then its value.
    item->setObjectName(QStringLiteral("stat:") + label);
    auto* column = new QVBoxLayout(item);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* figure = textLabel(value, item, 8, 700);
    figure->setObjectName(QStringLiteral("value"));
    figure->setAlignment(Qt::AlignHCenter);
    // The value arrives as finished text, so an unknown mark is laid out and coloured just like a
    // number.
    setTextColor(figure, color);
    column->addWidget(figure);
    auto* caption = textLabel(label, item, -1, 400, true);
    caption->setAlignment(Qt::AlignHCenter);
    column->addWidget(caption);
    return item;
}

// One entry of the content-pages list: icon, title over subtitle, and an open-in-new symbol.
QWidget* cmsEntry(const QString& glyph, const QString& title, const QString& subtitle, QWidget* parent) {
    auto* entry = new QFrame(parent);
    entry->setObjectName(QStringLiteral("cmsEntry"));
    entry->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(entry);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(kGap);
    row->addWidget(iconLabel(glyph, &ThemeColors::primary, 24, entry));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = textLabel(title, entry, 0, 600);
    name->setObjectName(QStringLiteral("cmsTitle"));
    texts->addWidget(name);
    texts->addWidget(textLabel(subtitle, entry, -1, 400, true));
    // The stretch gives the texts all the spare width, which keeps the symbol that follows at the
    // right edge of the entry.
    row->addLayout(texts, 1);
    row->addWidget(iconLabel(QStringLiteral("open_in_new"), &ThemeColors::textMuted, 18, entry));
    return entry;
}

// One line of the About box's table, with the label at the left and the value at the right. As in
// the lifecycle figures, the row is named after its label, for instance "info:Contact", and holds
// a child named "value".
QWidget* aboutInfoRow(const QString& label, const QString& value, bool dark, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("info:") + label);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 3, 0, 3);
    layout->setSpacing(kGap);
    auto* name = textLabel(label, row, -1);
    // Each row is a layout of its own, so only this fixed width makes the label columns line up
    // from row to row.
    name->setFixedWidth(130);
    setTextColor(name, aboutGrey(dark));
    layout->addWidget(name, 0, Qt::AlignTop);
    auto* text = textLabel(value, row, -1, 600);
    text->setObjectName(QStringLiteral("value"));
    // A long value, such as an address, wraps in the remaining width. Both labels are aligned to
    // the top, so the name stays level with the value's first line.
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignRight | Qt::AlignTop);
    layout->addWidget(text, 1);
    return row;
}

// Builds the whole About dialog without opening it. The content sits on a page inside a scroll
// area, and the page is handed to the scroll area only at the end, when everything is on it and
// its height can be measured.
OverlayDialog* buildAboutDialog(QWidget* parent) {
    const bool dark = isDark(parent);
    auto* dialog = new OverlayDialog(parent, 540);
    dialog->setObjectName(QStringLiteral("AboutProductDialog"));
    dialog->setWindowTitle(QStringLiteral("About Vantora School ERP"));
    // Records the chosen look on the dialog as a dynamic property, so it can be read by name from
    // outside.
    dialog->setProperty("darkTheme", dark);
    // The colours are chosen once, from the look of the window it opens over.
    const QColor ground = dark ? QColor::fromRgba(0xFF1E1E1E) : QColor(Qt::white);
    const QColor text = dark ? QColor(0xF4, 0xF4, 0xF4) : QColor(0x16, 0x16, 0x16);
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, ground);
    palette.setColor(QPalette::WindowText, text);
    dialog->setPalette(palette);

    QVBoxLayout* outer = dialog->panelLayout();
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(dialog->panel());
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(scroll);
    // The page gets the same palette as the dialog and fills its own background, so the scrolled
    // area shows the chosen ground colour.
    page->setPalette(palette);
    page->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(14);

    auto* header = new QHBoxLayout;
    header->setSpacing(kGap);
    auto* icon = new QLabel(page);
    // The screen's pixel ratio is passed along so that the icon can suit a dense display, while
    // the label keeps its size of 36 logical pixels.
    icon->setPixmap(AppIcons::appPixmap(36, page->devicePixelRatioF()));
    icon->setFixedSize(36, 36);
    header->addWidget(icon, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    auto* product = textLabel(QStringLiteral("Vantora School ERP"), page, 4, 700);
    product->setObjectName(QStringLiteral("productName"));
    names->addWidget(product);
    auto* tagline =
        textLabel(QStringLiteral("Modern School Management Software for Smarter Operations"), page, -1);
    setTextColor(tagline, aboutGrey(dark));
    names->addWidget(tagline);
    header->addLayout(names, 1);
    auto* close = iconButton(QStringLiteral("close"), QStringLiteral("Close"), page);
    close->setObjectName(QStringLiteral("closeIconButton"));
    // This button rejects while the Close button at the bottom accepts. Callers notice no
    // difference, because run() waits for the closing and returns no result.
    QObject::connect(close, &QToolButton::clicked, dialog, &OverlayDialog::reject);
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);
    column->addWidget(divider(page));

    auto* description =
        textLabel(QStringLiteral("Vantora School ERP") +
                      QStringLiteral(" (ORVO) is a professional multi-tenant School Management SaaS "
                                     "platform supporting single-campus institutions, multi-branch "
                                     "networks, and day & boarding schools."),
                  page);
    description->setObjectName(QStringLiteral("description"));
    description->setWordWrap(true);
    column->addWidget(description);

    auto* box = new QFrame(page);
    // This name must match the selector in the style sheet below. The selector limits the border
    // and background to the box; a rule without one would also reach the labels inside it.
    box->setObjectName(QStringLiteral("aboutInfoBox"));
    themedstyle::set(box, [](const ThemeColors& theme) {
        return QStringLiteral("#aboutInfoBox { background: %1; border: 1px solid %2; border-radius: 8px; }")
            .arg(theme.dark ? QStringLiteral("#262626") : QStringLiteral("#F8FAFC"),
                 theme.dark ? QStringLiteral("#393939") : QStringLiteral("#E0E0E0"));
    });
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(14, 10, 14, 10);
    rows->setSpacing(2);
    // Publisher lines come from the build's configuration; one it did not set is left out.
    const std::pair<QString, QString> publisher[] = {
        {QStringLiteral("Developer / Owner"), PublisherInfo::name()},
        {QStringLiteral("Contact"), PublisherInfo::contact()},
        {QStringLiteral("Address"), PublisherInfo::address()},
    };
    for (const auto& [label, value] : publisher) {
        // A value of nothing but spaces counts as not set. The trimmed text is used only for this
        // test, and the row shows the value as configured.
        if (!value.trimmed().isEmpty())
            rows->addWidget(aboutInfoRow(label, value, dark, box));
    }
    rows->addWidget(aboutInfoRow(QStringLiteral("Platform Network"),
                                 QStringLiteral("Official Cloud Infrastructure"), dark, box));
    rows->addWidget(aboutInfoRow(QStringLiteral("Client Release"),
                                 QStringLiteral("v1.2.3 (Production Multi-Platform)"), dark, box));
    column->addWidget(box);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    // The icon takes the dialog's fixed text colour, so it stays with the look chosen at opening.
    auto* check = new QPushButton(AppIcons::icon(QStringLiteral("refresh"), ThemedColour::fixed(text)),
                                  QStringLiteral("Check for Updates"), page);
    check->setObjectName(QStringLiteral("checkForUpdatesButton"));
    // Keeps Enter with the Close button, which is made the default below.
    check->setAutoDefault(false);
    buttons->addWidget(check);
    auto* done = new QPushButton(QStringLiteral("Close"), page);
    done->setObjectName(QStringLiteral("closeButton"));
    done->setDefault(true);
    QObject::connect(done, &QPushButton::clicked, dialog, &OverlayDialog::accept);
    buttons->addWidget(done);
    column->addLayout(buttons);

    // The parent window can be destroyed while the dialog is open, so it is held through a
    // QPointer that then turns null.
    QPointer<QWidget> context(parent);
    // The dialog is the connection's context object, so the handler cannot run once the dialog is
    // gone. After accept() the handler touches only `context`, because the closing dialog must not
    // be relied on any more.
    QObject::connect(check, &QPushButton::clicked, dialog, [dialog, context] {
        dialog->accept();
        // The check belongs to the window that opened About; it outlives this dialog.
        if (context)
            AppUpdatePrompt::startManualCheck(context);
    });

    scroll->setWidget(page);
    // The page is resized to the width of the scroll area, so long texts wrap and only vertical
    // scrolling is offered.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // As tall as the content, scrolling only when the window is too low for it.
    scroll->setMinimumHeight(qMin(page->sizeHint().height(), 560));
    outer->addWidget(scroll);
    return dialog;
}

} // namespace

// The shared last step of the show methods. A QCoro task starts at once and runs up to its first
// wait, so the dialog is already open when this returns, and it stays open even if the caller
// drops the task.
QCoro::Task<> PlatformDialogs::run(OverlayDialog* dialog, bool closesOnOutsideClick) {
    dialog->setDismissOnOutsideClick(closesOnOutsideClick);
    // The dialog is deleted when it closes, so the wait is given a QPointer instead of the raw
    // pointer. Nothing after the wait may use `dialog`.
    const QPointer<OverlayDialog> open(dialog);
    dialog->open();
    auto waitForTask = OverlayDialog::waitFor(open);
    co_await std::move(waitForTask);
}

// Not a coroutine itself: the dialog is built during the call and the task of run() is passed on.
// The repository is looked up at each opening, and the new ReportReads is handed to the dialog
// with no pointer kept here.
QCoro::Task<> PlatformDialogs::showApplicationsDialog(QWidget* parent,
                                                      QList<AdminApplicationItem> applications) {
    return run(new ApplicationsDialog(new ReportReads(slIfRegistered<ReportsRemoteRepository>()),
                                      std::move(applications), parent));
}

// Receives the complete application by value and moves it into the dialog, so the caller's copy
// may go away while the dialog is open. No read service is passed in.
QCoro::Task<> PlatformDialogs::showApplicationReviewDetailDialog(QWidget* parent,
                                                                 AdminApplicationItem application) {
    return run(new ApplicationReviewDialog(std::move(application), parent));
}

// Follows the same pattern as the applications dialog, with a ReportReads of its own for each
// opening.
QCoro::Task<> PlatformDialogs::showAuditLogsDialog(QWidget* parent, QList<PlatformAuditItem> logs) {
    return run(new AuditLogsDialog(new ReportReads(slIfRegistered<ReportsRemoteRepository>()),
                                   std::move(logs), parent));
}

// Takes no preloaded rows, and its reads go through AcademicsRepository, not through the reports
// repository that the two list dialogs above use.
QCoro::Task<> PlatformDialogs::showChangeRequestsDialog(QWidget* parent) {
    return run(
        new ChangeRequestsDialog(new ChangeRequestReads(slIfRegistered<AcademicsRepository>()), parent));
}

// Returns the number without a percent sign. Without an overview it returns the unknown mark, so a
// caller must check the overview before adding a sign, as showAnalyticsDialog() does.
QString PlatformDialogs::activeRatePercent(const std::optional<PlatformOverviewModel>& overview) {
    if (!overview)
        return display::kUnknown.toString();
    // With no schools there is nothing to divide by, and the rate is reported as 100.
    if (overview->totalSchools < 1)
        return QStringLiteral("100");
    // Both counts are converted before the division, since dividing the integers would give 0 for
    // nearly every rate below 100.
    const double rate =
        static_cast<double>(overview->activeSchools) / static_cast<double>(overview->totalSchools) * 100.0;
    // Adding a half and rounding down rounds halves upwards: 1 of 8 schools is 12.5, which becomes
    // 13.0 and gives "13"; 2 of 3 is about 66.67, which becomes 67.17 and gives "67".
    return QString::number(static_cast<qint64>(std::floor(rate + 0.5)));
}

namespace {
// A figure of the overview, or the dash of one that could not be read.
QString overviewFigure(const std::optional<PlatformOverviewModel>& overview,
                       qint64 PlatformOverviewModel::*field) {
    // The field is passed as a pointer to member, so the check for a missing overview stands in
    // this one place and a caller cannot read a field of an absent one.
    return overview ? display::count((*overview).*field) : display::kUnknown.toString();
}

// Takes the overview itself, not the optional, so the caller must have made sure that there is
// one.
QString lifecycleSummary(const PlatformOverviewModel& overview) {
    return QStringLiteral("Multi-tenant fleet lifecycle management: %1, %2 active.")
        .arg(display::counted(overview.totalSchools, u"tenant"), display::count(overview.activeSchools));
}

// Shared by the analytics, inquiries, support and lifecycle dialogs, so a failed read is worded
// alike in each of them.
const QString kOverviewNotRead =
    QStringLiteral("The platform overview could not be read from the server, so these figures are unknown.");
} // namespace

QCoro::Task<> PlatformDialogs::showAnalyticsDialog(QWidget* parent,
                                                   std::optional<PlatformOverviewModel> overview) {
    Alert alert = makeAlert(parent, QStringLiteral("insights"), QStringLiteral("Platform Analytics & Growth"),
                            440, QStringLiteral("AnalyticsDialog"));
    const QString rate = activeRatePercent(overview);
    // The percent sign is added only when there is a number to carry it: 45 active of 60 schools
    // shows "Active Rate: 75%", while a missing overview shows the unknown mark alone.
    alert.content->addLayout(pairRow(
        coloredLabel(QStringLiteral("Total Tenants: %1")
                         .arg(overviewFigure(overview, &PlatformOverviewModel::totalSchools)),
                     alert.dialog, &ThemeColors::text, true, QStringLiteral("totalTenants")),
        coloredLabel(overview ? QStringLiteral("Active Rate: %1%").arg(rate)
                              : QStringLiteral("Active Rate: ") + rate,
                     alert.dialog, toneInk(StatusMeaning::Success), true, QStringLiteral("activeRate"))));
    // The row of figures is shown in either case; this sentence is added to explain the unknown
    // marks in it.
    if (!overview)
        alert.content->addWidget(bodyText(kOverviewNotRead, alert.dialog, QStringLiteral("summary")));
    alert.addClosingButton(QStringLiteral("Close"));
    return run(alert.dialog);
}

// The plural is passed explicitly because "inquiry" does not form it by adding an s.
QString PlatformDialogs::inquiriesCountText(qint64 inquiries) {
    // The overview carries no count of new inquiries: the text names the count it has, the one the
    // sidebar's badge shows, and claims none new.
    return QStringLiteral("%1 received.").arg(display::counted(inquiries, u"inquiry", u"inquiries"));
}

QString PlatformDialogs::supportTicketsCountText(qint64 tickets) {
    return QStringLiteral("%1 logged in the system.").arg(display::counted(tickets, u"total support ticket"));
}

QCoro::Task<> PlatformDialogs::showInquiriesDialog(QWidget* parent,
                                                   std::optional<PlatformOverviewModel> overview) {
    Alert alert = makeAlert(parent, QStringLiteral("mail"), QStringLiteral("Contact & Sales Inquiries"), 400,
                            QStringLiteral("InquiriesDialog"));
    // The text starts as the failure sentence and is replaced only when an overview exists, so a
    // failed read cannot pass for a count of zero.
    QString text = kOverviewNotRead;
    if (overview) {
        text = overview->contactInquiries < 1
                   ? QStringLiteral("No unread contact or sales inquiries at this time.")
                   : inquiriesCountText(overview->contactInquiries);
    }
    alert.content->addWidget(bodyText(text, alert.dialog, QStringLiteral("summary")));
    alert.addClosingButton(QStringLiteral("Close"));
    return run(alert.dialog);
}

QCoro::Task<> PlatformDialogs::showSupportTicketsDialog(QWidget* parent,
                                                        std::optional<PlatformOverviewModel> overview) {
    Alert alert =
        makeAlert(parent, QStringLiteral("confirmation_number"), QStringLiteral("Support Desk Queue"), 400,
                  QStringLiteral("SupportTicketsDialog"));
    QString text = kOverviewNotRead;
    if (overview) {
        // Three cases lead to three texts: no overview keeps the failure sentence, a count below 1
        // gives the fixed sentence for an empty queue, and a count such as 3 goes through
        // supportTicketsCountText().
        text = overview->supportTickets < 1 ? QStringLiteral("Zero open tickets in the support desk queue.")
                                            : supportTicketsCountText(overview->supportTickets);
    }
    alert.content->addWidget(bodyText(text, alert.dialog, QStringLiteral("summary")));
    // The server reports no bug or resolution counts: they stay unknown, and without the green of
    // an all-clear.
    alert.content->addLayout(
        pairRow(coloredLabel(QStringLiteral("Open Bugs: ") + display::kUnknown.toString(), alert.dialog,
                             &ThemeColors::text, true, QStringLiteral("openBugs")),
                coloredLabel(QStringLiteral("Resolved: ") + display::kUnknown.toString(), alert.dialog,
                             primaryInk(), false, QStringLiteral("resolved"))));
    alert.addClosingButton(QStringLiteral("Dismiss"));
    return run(alert.dialog);
}

// Shows one figure for each tenant state in a row, with the pending applications on a line of
// their own. Without an overview the layout stays the same and each figure shows the unknown mark.
QCoro::Task<> PlatformDialogs::showSchoolsLifecycleDialog(QWidget* parent,
                                                          std::optional<PlatformOverviewModel> overview) {
    Alert alert = makeAlert(parent, QStringLiteral("school"), QStringLiteral("Schools Lifecycle Status"), 440,
                            QStringLiteral("SchoolsLifecycleDialog"));
    // The sentence says what the figures beneath it say, not that every tenant is operational.
    const QString summary = overview ? lifecycleSummary(*overview) : kOverviewNotRead;
    alert.content->addWidget(bodyText(summary, alert.dialog, QStringLiteral("summary")));
    // The row holds the tenants' states, which add up to the tenants; the applications waiting to
    // become tenants are no tenants yet and stand apart beneath it.
    auto* stats = new QHBoxLayout;
    stats->setSpacing(kGap);
    // Each entry ties a caption to its overview field and its ink. The caption also becomes part
    // of the item's object name, so changing the wording changes the name by which the figure is
    // found.
    const QList<std::tuple<QString, qint64 PlatformOverviewModel::*, ThemedColour>> items{
        {QStringLiteral("Active"), &PlatformOverviewModel::activeSchools, toneInk(StatusMeaning::Success)},
        {QStringLiteral("Suspended"), &PlatformOverviewModel::suspendedSchools,
         toneInk(StatusMeaning::Refused)},
        {QStringLiteral("Dormant"), &PlatformOverviewModel::dormantSchools, toneInk(StatusMeaning::Neutral)},
        {QStringLiteral("Inactive"), &PlatformOverviewModel::inactiveSchools,
         toneInk(StatusMeaning::Neutral)}};
    // The equal stretch of 1 gives the items the same share of the width, however long their
    // figures are.
    for (const auto& [label, field, color] : items)
        stats->addWidget(lifecycleStatItem(label, overviewFigure(overview, field), color, alert.dialog), 1);
    alert.content->addLayout(stats);
    alert.content->addWidget(coloredLabel(
        QStringLiteral("Applications pending review: ") +
            overviewFigure(overview, &PlatformOverviewModel::pendingApplications),
        alert.dialog, toneInk(StatusMeaning::Pending), true, QStringLiteral("pendingApplications")));
    alert.addClosingButton(QStringLiteral("Done"));
    return run(alert.dialog);
}

// Shows a form for a title and a message, but neither field is read afterwards. The notice under
// the fields says so before the user presses anything, and the message after Send says it again.
QCoro::Task<> PlatformDialogs::showAnnouncementDialog(QWidget* parent) {
    Alert alert = makeAlert(parent, QStringLiteral("campaign"), QStringLiteral("Broadcast Announcement"), 460,
                            QStringLiteral("AnnouncementDialog"));
    OverlayDialog* dialog = alert.dialog;
    auto* intro = textLabel(
        QStringLiteral("Broadcast system updates or maintenance notices to all active school campuses."),
        dialog, 0, 400, true);
    intro->setWordWrap(true);
    alert.content->addWidget(intro);
    alert.content->addWidget(textLabel(QStringLiteral("Announcement Title"), dialog, -1, 600));
    auto* title = new QLineEdit(dialog);
    title->setObjectName(QStringLiteral("titleField"));
    title->setPlaceholderText(QStringLiteral("e.g. Scheduled System Upgrade"));
    alert.content->addWidget(title);
    alert.content->addWidget(textLabel(QStringLiteral("Message Body"), dialog, -1, 600));
    auto* body = new QPlainTextEdit(dialog);
    body->setObjectName(QStringLiteral("messageField"));
    body->setPlaceholderText(
        QStringLiteral("Enter details visible to all school principals and branch admins..."));
    // Without this, Tab would insert a tab character into the message, and a keyboard user could
    // not move on to the buttons.
    body->setTabChangesFocus(true);
    textbox::holdLines(body, 4);
    alert.content->addWidget(body);
    auto* notice =
        textLabel(QStringLiteral("Not available from this client: nothing is sent to the tenants."), dialog,
                  -1, 400, true);
    notice->setObjectName(QStringLiteral("notAvailableNotice"));
    alert.content->addWidget(notice);

    QPushButton* cancel = alert.addButton(QStringLiteral("Cancel"), false, QStringLiteral("cancelButton"));
    // Cancel closes without a message; only Send leads to the snack bar.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &OverlayDialog::reject);
    QPushButton* send = alert.addButton(QStringLiteral("Send Broadcast"), true, QStringLiteral("sendButton"));
    send->setIcon(AppIcons::icon(QStringLiteral("send"), &ThemeColors::text));
    // The window for the snack bar is determined now, from the parent, because the dialog itself
    // will be closed when the message appears. It may be destroyed while the form is open, hence
    // the QPointer and the check in the handler.
    QPointer<QWidget> host(feedbackHost(parent));
    // The form is closed first, so the message is not shown beneath an open dialog. It uses the
    // Info kind and stays for four seconds.
    QObject::connect(send, &QPushButton::clicked, dialog, [dialog, host] {
        dialog->accept();
        if (host)
            SnackBar::show(host, broadcastNotSentMessage(), SnackBar::Kind::Info, std::chrono::seconds(4));
    });
    // Qt remembers a focus set before the window is shown, so the cursor is in the title field
    // when the dialog opens.
    title->setFocus();
    // The outside click is turned off here, unlike in the other show methods, since a stray click
    // would throw away typed text.
    return run(dialog, false);
}

// The entries are fixed texts, so this dialog reads nothing from the server and needs no overview.
QCoro::Task<> PlatformDialogs::showCmsPagesDialog(QWidget* parent) {
    Alert alert = makeAlert(parent, QStringLiteral("article"), QStringLiteral("Vantora CMS Pages"), 420,
                            QStringLiteral("CmsPagesDialog"));
    alert.content->addWidget(
        textLabel(QStringLiteral("Public website pages of the platform."), alert.dialog, 0, 400, true));
    alert.content->addWidget(cmsEntry(QStringLiteral("public"), QStringLiteral("Homepage & Solutions"),
                                      QStringLiteral("Official Public Portal"), alert.dialog));
    alert.content->addWidget(cmsEntry(QStringLiteral("app_registration"),
                                      QStringLiteral("Online School Registration Form"),
                                      QStringLiteral("Admissions & Registration Portal"), alert.dialog));
    alert.addClosingButton(QStringLiteral("Done"));
    return run(alert.dialog);
}

// Needs no Alert, because buildAboutDialog() lays out its own header and buttons. It still goes
// through run(), so it opens, closes and completes like the others.
QCoro::Task<> PlatformDialogs::showAboutProductDialog(QWidget* parent) {
    return run(buildAboutDialog(parent));
}

QCoro::Task<> PlatformDialogs::showErrorReportDialog(QWidget* parent) {
    Alert alert = makeAlert(parent, QStringLiteral("bug_report"), QStringLiteral("Platform Error Reports"),
                            400, QStringLiteral("ErrorReportDialog"));
    // This client reads no error reports, so it claims no count of bugs and no uptime.
    alert.content->addWidget(
        bodyText(QStringLiteral("Error reports are not available from this client: no bug count or uptime "
                                "has been read from the server."),
                 alert.dialog, QStringLiteral("summary")));
    alert.addClosingButton(QStringLiteral("Dismiss"));
    return run(alert.dialog);
}

// The wording states plainly that nothing was sent, since it appears right after a press on a
// button labelled Send Broadcast.
QString PlatformDialogs::broadcastNotSentMessage() {
    return QStringLiteral(
        "Broadcast was not sent: announcements to all tenants are not available from this client.");
}
