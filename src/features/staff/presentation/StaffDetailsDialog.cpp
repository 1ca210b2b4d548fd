/*
 * Builds the whole sheet in its constructor: a header with name and designation, one row for each
 * detail, and a Close button. The member is read only during construction and the dialog keeps no
 * reference to it, so the directory may be replaced while the sheet is open.
 */
#include "features/staff/presentation/StaffDetailsDialog.h"

#include "features/staff/data/models/StaffMember.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/DialogChrome.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

StaffDetailsDialog::StaffDetailsDialog(const StaffMember& member, QWidget* anchor)
    : OverlayDialog(anchor, 440) {
    setObjectName(QStringLiteral("staffDetailsDialog"));
    panelLayout()->addWidget(buildHeader(QStringLiteral("person"), ThemedColour::fixed(QColor(0x0F62FE)),
                                         member.fullName, member.designation, false));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(10);
    // The order here is the order on screen. An empty value still gets its row, so the sheet has
    // the same five rows for everyone.
    const QList<std::tuple<QString, QString, QString>> lines{
        {QStringLiteral("badge"), QStringLiteral("Employee Number"), member.employeeNumber},
        {QStringLiteral("apartment"), QStringLiteral("Department"), member.department},
        {QStringLiteral("location_on"), QStringLiteral("Assigned Campus Branch"), member.branch},
        {QStringLiteral("email"), QStringLiteral("Official Email"), member.email},
        {QStringLiteral("phone"), QStringLiteral("Contact Number"), member.phone}};
    for (const auto& [glyph, label, value] : lines) {
        auto* row = new QHBoxLayout;
        row->setSpacing(dialogchrome::kGap);
        row->addWidget(dialogchrome::iconLabel(glyph, &ThemeColors::textMuted, 20, this), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(dialogchrome::textLabel(label, this, -1, 400, true));
        auto* shown = dialogchrome::textLabel(value, this, 0, 600);
        // The value label is named after its caption, so findChild with "Department" gives the
        // department's value and not the caption. Changing a caption changes that name too.
        shown->setObjectName(label);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        texts->addWidget(shown);
        // The stretch gives the texts all width the icon leaves over.
        row->addLayout(texts, 1);
        body->addLayout(row);
    }
    panelLayout()->addLayout(body);
    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(0, 0, 0, 0);
    // The stretch before the button pushes it to the end of the row.
    actions->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setProperty("variant", "text");
    connect(close, &QPushButton::clicked, this, &OverlayDialog::reject);
    actions->addWidget(close);
    panelLayout()->addLayout(actions);
}
