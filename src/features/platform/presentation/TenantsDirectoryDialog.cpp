/*
 * Lists the schools and starts a switch to the one clicked. The rows live in the reader's read
 * state, not in the dialog: fetchTenants only starts a read, and the state's change signal leads
 * to rebuild. That function discards the row widgets and makes them again from the rows that match
 * m_query, then brings the texts and buttons into line. A click ends in switchTo, which starts the
 * school switch and closes the dialog without waiting for the outcome.
 */
#include "features/platform/presentation/TenantsDirectoryDialog.h"

#include "core/utils/DisplayText.h"
#include "features/auth/domain/SignedInSchool.h"
#include "features/platform/presentation/PlatformSwitchDialogs.h"
#include "features/platform/services/TenantReads.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/StatusTone.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/ElidingLabel.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ProgressRing.h"
#include "ui/widgets/SidebarParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One match out of three is enough: the id, the code without regard to case, or the name without
// regard to case and outer spaces. A session with code "sch-000001" thus matches the row
// "SCH-000001" even if their ids differ. With nobody signed in, no row matches.
bool isTenantOf(const std::optional<Tenant>& tenant, const PlatformTenantItem& row) {
    if (!tenant)
        return false;
    return tenant->id == row.id || tenant->code.toUpper() == row.tenantCode.toUpper() ||
           tenant->name.trimmed().toLower() == row.name.trimmed().toLower();
}

// "green" gives "G"; an empty name gives "S", so the tile is not left blank.
QString initialOf(const QString& name) {
    return name.isEmpty() ? QStringLiteral("S") : name.left(1).toUpper();
}

// A pill in the colour every status of its meaning takes.
QLabel* statusPill(const QString& text, StatusMeaning meaning, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // The style is handed over as a function of the theme colours, not as a finished string. It
    // captures `meaning` by value because it may run after this function has returned.
    themedstyle::set(label, [meaning](const ThemeColors& theme) {
        return statusTone(meaning, theme).chipStyleSheet() + QStringLiteral("font-size: 10px;");
    });
    return label;
}

} // namespace

// All the widgets are made before the first rows are taken, because rebuild touches the refresh
// button, its ring, the clear button, the row layout, the state view and the texts. Keep new
// widgets that rebuild uses above the first call to it.
TenantsDirectoryDialog::TenantsDirectoryDialog(QWidget* context, TenantReads* reads,
                                               QList<PlatformTenantItem> initialTenants)
    : OverlayDialog(context, 840)
    , m_context(context)
    , m_reads(reads) {
    // As a child of the dialog the reader lives until the dialog is destroyed, which the bare
    // pointer m_reads and the read state followed below depend on.
    m_reads->setParent(this);
    const ReadState<QList<PlatformTenantItem>>* tenantsRead = m_reads->tenants();
    setObjectName(QStringLiteral("TenantsDirectoryDialog"));
    setMaximumPanelHeight(620);

    auto* header = new QWidget(panel());
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(12);
    headerRow->addWidget(
        SidebarParts::glyphLabel(QStringLiteral("domain"), 26, &ThemeColors::primary, header), 0,
        Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(QStringLiteral("Tenants Directory"), header);
    title->setProperty("role", "title");
    texts->addWidget(title);
    m_subtitle = new QLabel(header);
    m_subtitle->setObjectName(QStringLiteral("directorySubtitle"));
    m_subtitle->setProperty("role", "muted");
    m_subtitle->setStyleSheet(QStringLiteral("font-size: 12px;"));
    texts->addWidget(m_subtitle);
    headerRow->addLayout(texts, 1);
    m_refresh = SidebarParts::iconButton(QStringLiteral("refresh"), 20, &ThemeColors::textMuted,
                                         QStringLiteral("Refresh tenants from live server"), header);
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    // A child of the button laid over it by position, not by a layout. It is hidden until a read
    // runs, when rebuild shows it and takes the button's icon away.
    m_refreshRing = new ProgressRing(16, &ThemeColors::primary, m_refresh);
    m_refreshRing->move(8, 8);
    m_refreshRing->hide();
    headerRow->addWidget(m_refresh, 0, Qt::AlignTop);
    auto* close = SidebarParts::iconButton(QStringLiteral("close"), 20, &ThemeColors::textMuted,
                                           QStringLiteral("Close"), header);
    connect(close, &QToolButton::clicked, this, &OverlayDialog::reject);
    headerRow->addWidget(close, 0, Qt::AlignTop);
    panelLayout()->addWidget(header);

    m_search = new QLineEdit(panel());
    m_search->setObjectName(QStringLiteral("directorySearch"));
    m_search->setPlaceholderText(
        QStringLiteral("Search schools by name or tenant code (e.g. SCH-000001)..."));
    m_search->addAction(AppIcons::icon(QStringLiteral("search"), &ThemeColors::textMuted),
                        QLineEdit::LeadingPosition);
    m_clear = new QToolButton(m_search);
    m_clear->setObjectName(QStringLiteral("clearSearchButton"));
    m_clear->setIcon(AppIcons::icon(QStringLiteral("close"), &ThemeColors::textMuted));
    m_clear->setToolTip(QStringLiteral("Clear search"));
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setAutoRaise(true);
    // A layout inside the line edit itself: the stretch pushes the clear button to the right edge
    // and keeps it there when the field changes width.
    auto* searchRow = new QHBoxLayout(m_search);
    searchRow->setContentsMargins(0, 0, 4, 0);
    searchRow->addStretch(1);
    searchRow->addWidget(m_clear);
    panelLayout()->addWidget(m_search);
    panelLayout()->addWidget(SidebarParts::horizontalRule(&ThemeColors::divider, panel()));

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("directoryList"));
    // The body follows the width of the viewport. With the horizontal bar off, long names have to
    // shorten instead of making the list scroll sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumHeight(380);
    m_body = new QWidget(scroll);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 4, 0);
    m_bodyLayout->setSpacing(6);
    scroll->setWidget(m_body);
    auto* empty = new QWidget;
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setAlignment(Qt::AlignCenter);
    m_emptyGlyph =
        SidebarParts::glyphLabel(QStringLiteral("domain_disabled"), 40, &ThemeColors::textMuted, empty);
    emptyColumn->addWidget(m_emptyGlyph, 0, Qt::AlignCenter);
    m_emptyText = SidebarParts::textLabel(QString(), 13, QFont::Normal, &ThemeColors::textMuted, empty);
    m_emptyText->setObjectName(QStringLiteral("emptyText"));
    emptyColumn->addWidget(m_emptyText, 0, Qt::AlignCenter);
    m_state =
        new ListStateView(scroll, empty, {QStringLiteral("Could not load the school tenants")}, panel());
    panelLayout()->addWidget(m_state, 1);
    // The state view is given the number of rows left by the filter, not the number read, so a
    // search that matches nothing counts as zero rows.
    m_state->follow(tenantsRead, [this] { return int(shownRows().size()); });
    connect(tenantsRead, &ReadStatus::changed, this, &TenantsDirectoryDialog::rebuild);
    // A retry asks with the text now in the search, as the refresh button does, not with the query
    // of the read that failed.
    connect(m_state, &ListStateView::retryRequested, this, [this] { fetchTenants(m_query); });

    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    auto* closeButton = new QPushButton(QStringLiteral("Close"), panel());
    closeButton->setObjectName(QStringLiteral("directoryCloseButton"));
    closeButton->setProperty("variant", "text");
    connect(closeButton, &QPushButton::clicked, this, &OverlayDialog::reject);
    footer->addWidget(closeButton);
    panelLayout()->addLayout(footer);

    // textEdited comes only from the user's typing, not from clear() or setText(), so code that
    // changes the field must set m_query and rebuild itself.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_query = text;
        rebuild();
    });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { fetchTenants(m_search->text()); });
    connect(m_refresh, &QToolButton::clicked, this, [this] { fetchTenants(m_query); });
    connect(m_clear, &QToolButton::clicked, this, [this] {
        // Clearing the field in code sends no textEdited, hence the query is emptied by hand. The
        // rows already read come back at once, and the unfiltered list is then asked for, because
        // the last read may have been made with a narrower query.
        m_search->clear();
        m_query.clear();
        rebuild();
        fetchTenants(QString());
    });

    // The caller's rows come from its own good read; without any, nothing is known until this one.
    if (!initialTenants.isEmpty())
        m_reads->takeTenants(std::move(initialTenants));
    // Needed even without rows from the caller: it gives the clear button, the subtitle and the
    // empty text their first state.
    rebuild();
    fetchTenants(QString());
}

// The result of the read is not passed on. Whether it worked shows in the read state, which the
// state view follows, so callers can drop this task.
QCoro::Task<> TenantsDirectoryDialog::fetchTenants(QString query) {
    QCoro::Task<bool> reading = m_reads->readTenants(std::move(query));
    co_await std::move(reading);
}

const ReadState<QList<PlatformTenantItem>>& TenantsDirectoryDialog::read() const {
    return *m_reads->tenants();
}

QList<PlatformTenantItem> TenantsDirectoryDialog::tenants() const {
    return read().valueOrEmpty();
}

// Filters the rows already read, in their given order. Case is ignored and the text may stand
// anywhere in the name or the code: "0001" finds "SCH-000001". A query of nothing but spaces
// filters nothing.
QList<PlatformTenantItem> TenantsDirectoryDialog::shownRows() const {
    const QList<PlatformTenantItem> all = tenants();
    if (m_query.trimmed().isEmpty())
        return all;
    const QString needle = m_query.toLower();
    QList<PlatformTenantItem> rows;
    for (const PlatformTenantItem& row : all) {
        if (row.name.toLower().contains(needle) || row.tenantCode.toLower().contains(needle))
            rows.append(row);
    }
    return rows;
}

QString TenantsDirectoryDialog::subtitleText() const {
    if (isLoading())
        return QStringLiteral("Fetching institutional tenants from live server...");
    // Every school the service lists, active or not: the count claims no more than that.
    const std::optional<int> count = m_state->knownCount();
    // An unknown count is passed on as absent, not as 0, so the text is not made from a number
    // nobody has read. A known one is only widened to the type the helper takes.
    return display::counted(count ? std::optional<qint64>(*count) : std::nullopt, u"school tenant instance") +
           QStringLiteral(" configured on Vantora SaaS · Tap any school to switch");
}

QString TenantsDirectoryDialog::emptyText() const {
    // The answer depends on the page the state view shows at this moment, so the view has to be
    // refreshed before this text is asked for.
    if (m_state->shownPage() != m_state->emptyPage())
        return {};
    return m_query.isEmpty() ? QStringLiteral("No school tenants configured on server")
                             : QStringLiteral("No schools matching \"%1\"").arg(m_query);
}

// Asks for the signed-in school on each call, so the answer follows a switch made while the
// directory is open.
bool TenantsDirectoryDialog::isActive(const PlatformTenantItem& row) const {
    return isTenantOf(signedInSchool(), row);
}

// Does nothing once the dialog has finished, for the session's own school, or for a row that is
// not usable. The checks are made at the click, because the session may have changed since the row
// was drawn.
void TenantsDirectoryDialog::switchTo(const PlatformTenantItem& row) {
    if (isFinished() || isActive(row) || !row.isUsable())
        return;
    // The switch reports through the widget that opened the directory, since the directory itself
    // closes right away. If that widget has gone, the dialog's parent takes its place.
    QWidget* context = m_context ? m_context.data() : parentWidget();
    // The task is dropped: a QCoro coroutine starts at once and runs on without its handle. The
    // directory closes whatever the outcome, and a failure is told by the snack bar of the switch.
    PlatformSwitchDialogs::switchSchool(context, row.tenantCode, row.id, row.name);
    accept();
}

// Can be called at any time after construction and as often as needed, as it derives everything
// from the read state, m_query and the session.
void TenantsDirectoryDialog::rebuild() {
    const bool loading = isLoading();
    m_refresh->setEnabled(!loading);
    // The empty icon makes room for the ring that turns in the same place.
    m_refresh->setIcon(loading ? QIcon()
                               : AppIcons::icon(QStringLiteral("refresh"), &ThemeColors::textMuted));
    m_refreshRing->setVisible(loading);
    m_clear->setVisible(!m_query.isEmpty());

    // Emptied before the widgets are deleted, so the list never holds pointers to deleted rows.
    m_rowWidgets.clear();
    while (QLayoutItem* item = m_bodyLayout->takeAt(0)) {
        // A layout does not own its widgets, so widget and item are deleted separately. The
        // stretch at the end has no widget, and deleting null does nothing.
        delete item->widget();
        delete item;
    }
    const QList<PlatformTenantItem> rows = shownRows();
    // The filter changed what is shown of the rows read.
    m_state->refresh();
    // The subtitle and the empty text both read the state view, so they are set only after its
    // refresh above; set earlier, they could describe the previous filter.
    m_subtitle->setText(subtitleText());
    // The glyph follows the same test as the text: an empty query means there are no schools at
    // all, any other that the search found none.
    AppIcons::show(m_emptyGlyph,
                   m_query.isEmpty() ? QStringLiteral("domain_disabled") : QStringLiteral("search_off"),
                   &ThemeColors::textMuted, 40);
    m_emptyText->setText(emptyText());
    // The session's school is looked up once, not for every row.
    const std::optional<Tenant> tenant = signedInSchool();
    for (const PlatformTenantItem& row : rows) {
        QWidget* widget = buildRow(row, isTenantOf(tenant, row));
        m_rowWidgets.append(widget);
        m_bodyLayout->addWidget(widget);
    }
    // Takes up the spare height so that a few rows stay at the top. It is a layout item like the
    // rows and goes with them at the next rebuild.
    m_bodyLayout->addStretch(1);
}

// Makes one of three kinds of row: the session's school with a badge, a usable school with a
// button, or an unusable one with a tooltip giving the reason. Only the usable kind gets click
// connections. The caller passes `active` in and adds the widget to the layout.
QWidget* TenantsDirectoryDialog::buildRow(const PlatformTenantItem& row, bool active) {
    const ThemedColour activeInk = ThemedColour::statusInk(StatusMeaning::Success);
    const ThemedColour activeGround = ThemedColour::statusGround(StatusMeaning::Success);
    auto* frame = new ClickableFrame(m_body);
    frame->setObjectName(QStringLiteral("tenantRow"));
    frame->setProperty("active", active);
    frame->setProperty("tenantId", row.id);
    frame->setFill(active ? activeGround : ThemedColour::fixed(Qt::transparent),
                   active ? activeInk : ThemedColour(&ThemeColors::divider), 10);
    // This row leads nowhere when clicked, so the cursor does not promise a click.
    if (active)
        frame->setCursor(Qt::ArrowCursor);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(12, active ? 11 : 10, 12, active ? 11 : 10);
    layout->setSpacing(12);
    layout->addWidget(new InitialsTile(
        initialOf(row.name), 34, 14, true, active ? activeInk : ThemedColour(&ThemeColors::primaryContainer),
        active ? activeGround : ThemedColour(&ThemeColors::onPrimaryContainer), frame));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    // A long name gives way with "…" before the status beside it; its tooltip carries it whole.
    auto* name = SidebarParts::elidedLabel(row.name, 13, QFont::DemiBold, &ThemeColors::text, frame);
    name->setObjectName(QStringLiteral("tenantName"));
    titleRow->addWidget(name, 1);
    // The school's state in the words every status takes: always for the session's school, and for
    // any other wherever it is not plainly active.
    if (active || statusMeaning(row.status) != StatusMeaning::Success) {
        auto* state = statusPill(display::statusWords(row.status), statusMeaning(row.status), frame);
        state->setObjectName(QStringLiteral("tenantStatus"));
        titleRow->addWidget(state);
    }
    texts->addLayout(titleRow);
    // One arg() call: a "%2" inside the tenant code must stay text.
    auto* detail = SidebarParts::textLabel(
        QStringLiteral("%1 · %2 · %3")
            .arg(row.tenantCode, display::counted(row.studentsInUse, u"student"), row.displayStorage),
        11, QFont::Normal, &ThemeColors::textMuted, frame);
    detail->setObjectName(QStringLiteral("tenantDetail"));
    texts->addWidget(detail);
    layout->addLayout(texts, 1);
    if (active) {
        // Tells which school the session is on, while the pill beside the name tells the school's
        // own status; the active row carries both.
        auto* badge = statusPill(QStringLiteral("Active School"), StatusMeaning::Success, frame);
        badge->setObjectName(QStringLiteral("activeBadge"));
        layout->addWidget(badge);
    } else if (!row.isUsable()) {
        // No way into a school the service holds: it says why instead.
        frame->setCursor(Qt::ArrowCursor);
        frame->setToolTip(QStringLiteral("%1 is %2 and cannot be used until the service reactivates it.")
                              .arg(row.name, display::statusWords(row.status).toLower()));
    } else {
        auto* button = new QPushButton(QStringLiteral("Switch School"), frame);
        button->setObjectName(QStringLiteral("switchButton"));
        button->setProperty("variant", "tonal");
        button->setIcon(AppIcons::icon(QStringLiteral("swap_horiz"), &ThemeColors::primary));
        button->setCursor(Qt::PointingHandCursor);
        // The row is captured by value, because the list it comes from is local to rebuild and
        // gone by the time of a click.
        connect(button, &QPushButton::clicked, this, [this, row] { switchTo(row); });
        layout->addWidget(button);
        // The rest of the row does the same as the button. Once one click has closed the dialog,
        // switchTo ignores another.
        connect(frame, &ClickableFrame::clicked, this, [this, row] { switchTo(row); });
    }
    return frame;
}
