/*
 * Lays out the campus dashboard once, in the constructor, and afterwards changes only its texts,
 * visibility and card figures. Two independent inputs drive those changes: setContext() brings the
 * school's name and whether the ways back to the platform console show, while follow() attaches a
 * DashboardReads object whose changed signal runs render(). From there each report passes through
 * showReport() to its card. The view starts no load itself: a card's retry leaves as
 * retryRequested() for the owner to act on, while the other buttons go straight to Navigation.
 */
#include "features/dashboard/presentation/CampusOverviewView.h"

#include "core/navigation/Navigation.h"
#include "features/dashboard/presentation/CampusMetricTexts.h"
#include "features/dashboard/services/DashboardReads.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/AspectGridLayout.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/FigureCard.h"
#include "ui/widgets/FlowLayout.h"
#include "ui/widgets/PageHeading.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr double kCardRatio = 2.8;
constexpr int kCardGap = 16;
constexpr int kActionGap = 12;

// A card shows its report's figures only while the read is known; a failed read says why.
template <typename Report>
void showReport(FigureCard* card, const ReadState<Report>& read, QString (*value)(const Report&),
                QString (*caption)(const Report&)) {
    // Null unless the read is known, so the two text functions below are never handed a missing
    // report. In that case the card gets no value and an empty caption, which also wipes the
    // caption of an earlier report.
    const Report* report = read.isKnown() ? read.value() : nullptr;
    card->showRead(read, report ? std::optional<QString>(value(*report)) : std::nullopt);
    card->setCaption(report ? caption(*report) : QString());
    // A read that is neither known nor failed, such as one still waiting for its first answer,
    // gets no reason here; what the card shows then is up to showRead().
    if (read.failure())
        card->setUnavailableReason(CampusMetricTexts::unavailableReason(*read.failure()));
}

// One look for the three report cards, so they differ only in label, icon and accent. The accent
// is passed as a fixed colour, not as a role of the theme.
FigureCard* metricCard(const QString& label, const QString& icon, const QColor& accent, QWidget* parent) {
    FigureCard::Look look;
    look.badgeLeading = false;
    look.badge = 48;
    look.glyph = 24;
    look.padding = 18;
    look.titlePx = 13;
    look.valuePx = 24;
    look.captionPx = 12;
    return new FigureCard(label, icon, ThemedColour::fixed(accent), look, parent);
}
} // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. The constructor makes one button per entry in this order. Two entries share the
// route "/classes?tab=0", so a route does not identify an action; the label does.
const QList<CampusOverviewView::QuickAction>& CampusOverviewView::quickActions() {
    static const QList<QuickAction> actions = {
        {QStringLiteral("New Admission"), QStringLiteral("person_add"), QStringLiteral("/students")},
        {QStringLiteral("Mark Attendance"), QStringLiteral("fact_check"), QStringLiteral("/attendance")},
        {QStringLiteral("Fee Collection (POS)"), QStringLiteral("point_of_sale"), QStringLiteral("/fees")},
        {QStringLiteral("Approvals Hub"), QStringLiteral("approval"),
         QStringLiteral("/classes?tab=approvals")},
        {QStringLiteral("Academic Classes"), QStringLiteral("class"), QStringLiteral("/classes?tab=0")},
        {QStringLiteral("Class Sections"), QStringLiteral("view_module"), QStringLiteral("/classes?tab=0")},
        {QStringLiteral("Class Timetable"), QStringLiteral("calendar_month"), QStringLiteral("/timetable")},
    };
    return actions;
}

CampusOverviewView::CampusOverviewView(QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);

    m_banner = new QFrame(this);
    // The style below selects by this name, so the two must change together. Selecting by name
    // also keeps the background and the rounded corners off the labels and the button inside the
    // banner.
    m_banner->setObjectName(QStringLiteral("superAdminBanner"));
    themedstyle::set(m_banner, [](const ThemeColors& colors) {
        return QStringLiteral("#superAdminBanner { background: %1; border-radius: 12px; }")
            .arg(AppTheme::tint(colors.primary));
    });
    auto* bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(16, 12, 16, 12);
    bannerRow->addWidget(
        dialogchrome::iconLabel(QStringLiteral("admin_panel_settings"), &ThemeColors::primary, 28, m_banner));
    auto* bannerTexts = new QVBoxLayout;
    bannerTexts->addWidget(
        dialogchrome::textLabel(QStringLiteral("Super Administrator Context"), m_banner, 1, 700));
    // Empty for now: the sentence needs the school's name, which setContext() supplies at the end
    // of the constructor and again whenever the context changes.
    m_bannerText = dialogchrome::textLabel(QString(), m_banner, 0, 400, true);
    m_bannerText->setWordWrap(true);
    bannerTexts->addWidget(m_bannerText);
    bannerRow->addLayout(bannerTexts, 1);
    m_backButton = new QPushButton(QStringLiteral("Back to Main Menu"), m_banner);
    m_backButton->setProperty("variant", "filled");
    // The slot is a static function, so `this` serves only as the context object that ends the
    // connection when the view is destroyed.
    connect(m_backButton, &QPushButton::clicked, this, &CampusOverviewView::openPlatformConsole);
    bannerRow->addWidget(m_backButton);
    column->addWidget(m_banner);

    auto* header = new PageHeading(QStringLiteral("Campus Overview"), this);
    m_subtitle = header->setSubtitle(QString());
    m_consoleButton = new QPushButton(QStringLiteral("Platform Admin Console"), this);
    m_consoleButton->setProperty("variant", "outlined");
    m_consoleButton->setIcon(AppIcons::icon(QStringLiteral("dashboard"), &ThemeColors::primary));
    connect(m_consoleButton, &QPushButton::clicked, this, &CampusOverviewView::openPlatformConsole);
    header->addAction(m_consoleButton);
    column->addWidget(header);

    auto* cards = new QWidget(this);
    m_cardGrid = new AspectGridLayout({{kCardColumnsAbove, 3}}, 1, kCardRatio, kCardGap, cards);
    m_students = metricCard(QStringLiteral("Total Enrolled Students"), QStringLiteral("school"),
                            QColor(0xFF2563EB), cards);
    m_attendance = metricCard(QStringLiteral("Today's Attendance"), QStringLiteral("fact_check"),
                              QColor(0xFF059669), cards);
    m_fees =
        metricCard(QStringLiteral("Fee Collection"), QStringLiteral("payments"), QColor(0xFFD97706), cards);
    for (FigureCard* card : {m_students, m_attendance, m_fees}) {
        // The signal does not say which card asked. DashboardPage answers it with reload(), which
        // reads everything again and not just the failed report.
        card->setRetry([this] { emit retryRequested(); });
        m_cardGrid->addWidget(card);
    }
    column->addWidget(cards);

    column->addWidget(dialogchrome::textLabel(QStringLiteral("Core Operations"), this, 3, 700));
    auto* actions = new QWidget(this);
    auto* flow = new FlowLayout(actions, kActionGap);
    for (const QuickAction& action : quickActions()) {
        auto* button =
            new QPushButton(AppIcons::icon(action.iconName, &ThemeColors::primary), action.label, actions);
        button->setProperty("variant", "outlined");
        // A local copy for the lambda to hold by value: the click comes long after this loop has
        // ended.
        const QString route = action.route;
        connect(button, &QPushButton::clicked, this, [route] { Navigation::go(route); });
        flow->addWidget(button);
        m_quickButtons.append(button);
    }
    column->addWidget(actions);
    column->addStretch();

    // Last, because both calls use the widgets created above. The name is a placeholder until the
    // owner sets the real context, and with no reads attached yet render() leaves the cards
    // without figures.
    setContext(QStringLiteral("Main Campus"), false);
    render();
}

void CampusOverviewView::openPlatformConsole() {
    Navigation::go(Navigation::viewLocation(true));
}

// The banner's sentence is written even while the banner is hidden, so showing it later never
// reveals an older school's name. For example, ("North School", false) hides the banner and the
// console button, and the subtitle still ends in "North School".
void CampusOverviewView::setContext(const QString& schoolName, bool isSuperAdmin) {
    m_banner->setVisible(isSuperAdmin);
    m_consoleButton->setVisible(isSuperAdmin);
    m_bannerText->setText(
        QStringLiteral("You are inspecting \"%1\". You have full system privileges to navigate "
                       "back to Platform Administration at any time.")
            .arg(schoolName));
    m_subtitle->setText(QStringLiteral("Vantora Institutional Workspace · ") + schoolName);
}

void CampusOverviewView::follow(const DashboardReads* reads) {
    // Drops every connection from the old reads to this view, so that they no longer trigger
    // render(), and following the same object twice does not render twice per change.
    if (m_reads)
        disconnect(m_reads, nullptr, this, nullptr);
    m_reads = reads;
    if (m_reads)
        connect(m_reads, &DashboardReads::changed, this, &CampusOverviewView::render);
    // Shows what the new reads already hold, without waiting for their next change. A null `reads`
    // is allowed and empties the cards.
    render();
}

void CampusOverviewView::render() {
    // m_reads is a QPointer and turns null if the reads are destroyed, so a later call lands here
    // instead of using a dead object.
    if (!m_reads) {
        for (FigureCard* card : {m_students, m_attendance, m_fees}) {
            card->setFigure(std::nullopt);
            card->setCaption(QString());
        }
        return;
    }
    // The read and both text functions must agree on the report type: pairing a student read with
    // a fee caption does not compile.
    showReport(m_students, m_reads->studentReport(), &CampusMetricTexts::studentsValue,
               &CampusMetricTexts::studentsCaption);
    showReport(m_attendance, m_reads->attendanceReport(), &CampusMetricTexts::attendanceValue,
               &CampusMetricTexts::attendanceCaption);
    showReport(m_fees, m_reads->feeReport(), &CampusMetricTexts::feeValue, &CampusMetricTexts::feeCaption);
}
