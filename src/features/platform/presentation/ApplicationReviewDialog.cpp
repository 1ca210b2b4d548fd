/*
 * Lays out one application as a sheet, all of it in the constructor and from the dialog's own
 * copy: a header, a scrolling body with three numbered sections, and a footer with the submission
 * day, the decision buttons and a notice. Only the header's close button is connected here. The
 * wording that depends on the data comes from static helpers that need no dialog, and isDecided()
 * chooses what the footer shows. The label passed to addRow() also becomes the key by which
 * valueFor() finds the value again.
 */
#include "features/platform/presentation/ApplicationReviewDialog.h"

#include "core/utils/DisplayText.h"
#include "ui/theme/AppIcons.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/FlowLayout.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace dialogchrome;

namespace {
// These margins add to the section column's spacing of 10: a heading stands 16 below the section
// before it but only 12 above its own content, so it reads as belonging to what follows.
QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = textLabel(text, parent, 1, 700);
    label->setContentsMargins(0, 6, 0, 2);
    return label;
}

// A two-column table of label and value; the first column is the narrower one (1.2 : 2).
QGridLayout* detailTable() {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(6);
    // Stretch factors are whole numbers, so 1.2 : 2 is written as 6 : 10.
    grid->setColumnStretch(0, 6);
    grid->setColumnStretch(1, 10);
    return grid;
}

// The row number is read once, before anything is added, because adding the label makes the grid
// grow and a second reading would put the value one row lower. An empty QGridLayout already
// reports one row, so the first entry goes into row 1 and row 0 stays empty.
void addRow(QGridLayout* grid, QWidget* parent, const QString& label, const QString& value) {
    const int row = grid->rowCount();
    auto* name = textLabel(label, parent, -1, 600, true);
    auto* text = textLabel(value, parent);
    // The name is the label with its colon, such as "value:Legal Name:". Labels must therefore be
    // unique within the dialog, or valueFor() would find just one of the rows that share one.
    text->setObjectName(QStringLiteral("value:") + label);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(name, row, 0, Qt::AlignTop);
    grid->addWidget(text, row, 1, Qt::AlignTop);
}

// A decision this client cannot send: shown where the user looks for it, turned off, and saying so on
// itself before any press (turned off, its tooltip giving the reason, the notice under it), so nothing
// suggests it could be carried out.
QPushButton* unavailableDecision(const QString& text, const QString& glyph, const QString& reason,
                                 QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setIcon(AppIcons::icon(glyph, ThemedColour(&ThemeColors::text, 160)));
    button->setAutoDefault(false);
    button->setEnabled(false);
    button->setToolTip(reason);
    // The reason is repeated for assistive technology, which may not read out a tooltip.
    button->setAccessibleDescription(reason);
    return button;
}
} // namespace

ApplicationReviewDialog::ApplicationReviewDialog(AdminApplicationItem application, QWidget* parent)
    : OverlayDialog(parent, 760)
    , m_application(std::move(application)) {
    // This refers to the member, not to the parameter, which has been moved from by now.
    const AdminApplicationItem& a = m_application;
    setObjectName(QStringLiteral("ApplicationReviewDialog"));
    setWindowTitle(a.schoolName);
    // 760 x 620 where the window allows it; a smaller window gets a smaller sheet.
    setPanelHeight(620);

    QWidget* sheet = panel();
    QVBoxLayout* column = panelLayout();
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new DialogHeader(
        QStringLiteral("verified_user"), &ThemeColors::primary, a.schoolName,
        a.applicationNumber + QStringLiteral(" · Status: ") + display::statusWords(a.status), sheet);
    connect(header->closeButton(), &QToolButton::clicked, this, &OverlayDialog::reject);
    column->addWidget(header);
    column->addWidget(divider(sheet));

    auto* scroll = new QScrollArea(sheet);
    // The body follows the width of the scroll area, which lets the long values wrap. Without this
    // it would keep its own preferred size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* sections = new QVBoxLayout(body);
    sections->setContentsMargins(kMargin, 16, kMargin, 16);
    sections->setSpacing(10);

    sections->addWidget(heading(QStringLiteral("1. Institutional Details"), body));
    auto* institution = detailTable();
    addRow(institution, body, QStringLiteral("Legal Name:"), a.legalName);
    addRow(institution, body, QStringLiteral("School Type:"), a.schoolTypeName);
    addRow(institution, body, QStringLiteral("Operating Model:"), a.operatingModel);
    // An empty registration number is spelled out, so the row never shows a blank value; the phone
    // number below is treated the same way.
    addRow(institution, body, QStringLiteral("Registration No:"),
           a.registrationNumber.isEmpty() ? QStringLiteral("Pending verification") : a.registrationNumber);
    addRow(institution, body, QStringLiteral("Established Year:"), QString::number(a.establishedYear));
    addRow(institution, body, QStringLiteral("Campus Address:"), campusAddress(a));
    addRow(institution, body, QStringLiteral("Campus Scale:"), campusScale(a));
    sections->addLayout(institution);

    sections->addWidget(heading(QStringLiteral("2. Boarding & Hostel Architecture"), body));
    auto* boarding = new QFrame(body);
    boarding->setObjectName(QStringLiteral("boardingBox"));
    // One accent colours the border, the icon and, at a tenth of its opacity, the background. The
    // box is teal with boarding and grey without.
    const QColor accent = a.hasBoarding ? QColor::fromRgba(0xFF009688) : QColor::fromRgba(0xFF757575);
    QColor tintColor = accent;
    tintColor.setAlphaF(0.1);
    // The selector names this one frame, because QLabel is a QFrame too and a rule for the type
    // would also draw borders around the labels inside. The background is written with HexArgb
    // since the plain name() form drops the alpha and would fill the box with the solid accent.
    boarding->setStyleSheet(
        QStringLiteral("#boardingBox { background: %1; border: 1px solid %2; border-radius: 8px; }")
            .arg(tintColor.name(QColor::HexArgb), accent.name()));
    auto* boardingRow = new QHBoxLayout(boarding);
    boardingRow->setContentsMargins(14, 12, 14, 12);
    boardingRow->setSpacing(10);
    boardingRow->addWidget(
        iconLabel(a.hasBoarding ? QStringLiteral("check_circle") : QStringLiteral("do_not_disturb_on"),
                  ThemedColour::fixed(accent), 20, boarding),
        0, Qt::AlignTop);
    auto* boardingText = textLabel(boardingLine(a), boarding, 0, a.hasBoarding ? 600 : 400);
    boardingText->setObjectName(QStringLiteral("boardingLine"));
    boardingText->setWordWrap(true);
    boardingRow->addWidget(boardingText, 1);
    sections->addWidget(boarding);

    sections->addWidget(heading(QStringLiteral("3. Applicant & School Administrator"), body));
    auto* applicant = detailTable();
    addRow(applicant, body, QStringLiteral("Applicant Name:"),
           a.applicantName + QStringLiteral(" (") + a.designation + QLatin1Char(')'));
    addRow(applicant, body, QStringLiteral("Official Email:"), a.applicantEmail);
    addRow(applicant, body, QStringLiteral("Contact Phone:"),
           a.phone.isEmpty() ? QStringLiteral("N/A") : a.phone);
    sections->addLayout(applicant);
    // Takes up spare height at the end, so short content stays at the top instead of being spread
    // over the body.
    sections->addStretch(1);
    scroll->setWidget(body);
    // The scroll area is the part that stretches; the header and footer lie outside it and stay in
    // view while the details scroll.
    column->addWidget(scroll, 1);

    column->addWidget(divider(sheet));
    auto* footer = new QWidget(sheet);
    auto* footerColumn = new QVBoxLayout(footer);
    footerColumn->setContentsMargins(kMargin, kGap, kMargin, kGap);
    footerColumn->setSpacing(6);
    auto* footerRow = new QHBoxLayout;
    footerRow->setSpacing(8);
    auto* submitted = textLabel(submittedLine(a), footer, -1, 400, true);
    submitted->setObjectName(QStringLiteral("submittedLine"));
    footerRow->addWidget(submitted, 0, Qt::AlignTop);
    // The buttons keep to the right and wrap onto a second line when the dialog is narrow.
    auto* buttons = new QWidget(footer);
    buttons->setObjectName(QStringLiteral("footerButtons"));
    auto* buttonFlow = new FlowLayout(buttons, 8, Qt::AlignRight);
    m_reject = unavailableDecision(QStringLiteral("Reject"), QStringLiteral("cancel"),
                                   QStringLiteral("Rejecting applications is not available from this client: "
                                                  "nothing would be recorded and the applicant would not be "
                                                  "told."),
                                   footer);
    m_requestInfo = unavailableDecision(
        QStringLiteral("Request Info"), QStringLiteral("help"),
        QStringLiteral("Requesting information is not available from this client: no request would reach %1.")
            .arg(a.applicantEmail),
        footer);
    // The doubled ampersand shows as a single one; alone it would mark a keyboard shortcut and
    // disappear from the text.
    m_approve =
        unavailableDecision(QStringLiteral("Approve && Activate Tenant"), QStringLiteral("check_circle"),
                            QStringLiteral("Approving applications is not available from this client: "
                                           "no tenant would be activated."),
                            footer);
    buttonFlow->addWidget(m_reject);
    buttonFlow->addWidget(m_requestInfo);
    buttonFlow->addWidget(m_approve);
    footerRow->addWidget(buttons, 1);
    footerColumn->addLayout(footerRow);
    // A decided application is not decided again: its actions give way to what became of it.
    const bool decided = isDecided(a);
    // The buttons are built in either case and only hidden, so the three members always point to
    // real widgets. They already have a parent here; showing a button without one would open it as
    // a separate window.
    for (QPushButton* action : {m_reject, m_requestInfo, m_approve})
        action->setVisible(!decided);
    // The notice matches what is visible above it: for a decided application it names the outcome,
    // in lower case as it stands mid-sentence, otherwise it explains the disabled buttons.
    auto* notice = textLabel(
        decided ? QStringLiteral("This application is %1: no decision is left to make on it.")
                      .arg(display::statusWords(a.status).toLower())
                : QStringLiteral("Application decisions are not available from this client: these actions "
                                 "send nothing to the server."),
        footer, -2, 400, true);
    notice->setObjectName(QStringLiteral("notAvailableNotice"));
    notice->setAlignment(Qt::AlignRight);
    footerColumn->addWidget(notice);
    column->addWidget(footer);
}

// The label must be given just as addRow() received it, colon included: "Legal Name:" finds a row,
// "Legal Name" does not. An unknown label gives an empty string, which looks the same as a row
// whose value is empty.
QString ApplicationReviewDialog::valueFor(const QString& label) const {
    const auto* value = findChild<QLabel*>(QStringLiteral("value:") + label);
    return value ? value->text() : QString();
}

QString ApplicationReviewDialog::campusAddress(const AdminApplicationItem& item) {
    return QStringList{item.address, item.city, item.province, item.country}.join(QStringLiteral(", "));
}

// The tilde marks the student and staff figures as estimates; the branches carry none. "Staff"
// reads the same for one or many, so it follows a plain count instead of going through counted().
QString ApplicationReviewDialog::campusScale(const AdminApplicationItem& item) {
    return display::counted(item.branchesCount, u"Branch", u"Branches") + QStringLiteral(" · ~") +
           display::counted(item.estimatedStudents, u"Student") + QStringLiteral(" · ~") +
           display::count(item.estimatedStaff) + QStringLiteral(" Staff");
}

// hasBoarding alone picks the sentence, so hostel figures on a day school are ignored. Both values
// go into a single arg() call, which fills the two places in one pass and never searches the
// inserted text for placeholders.
QString ApplicationReviewDialog::boardingLine(const AdminApplicationItem& item) {
    if (!item.hasBoarding)
        return QStringLiteral("Standard Day-School Operations: Boarding & hostel modules deactivated.");
    return QStringLiteral(
               "Boarding School Operations Enabled: %1 (%2 Total Bed Capacity) · Mess Facilities Active")
        .arg(display::counted(item.hostelsCount, u"Hostel"), display::count(item.hostelCapacity));
}

QString ApplicationReviewDialog::submittedLine(const AdminApplicationItem& item) {
    // The day of the submission, written as every day is.
    return QStringLiteral("Submitted: ") + display::day(item.submittedAt);
}

// Case and outer blanks do not matter, so " approved " counts as decided. Any other status, an
// empty one included, is still open and keeps the buttons on show.
bool ApplicationReviewDialog::isDecided(const AdminApplicationItem& item) {
    const QString status = item.status.trimmed().toUpper();
    return status == QLatin1String("APPROVED") || status == QLatin1String("REJECTED");
}
