/*
 * Turns typed text into a list of matching records and opens the one chosen. Edits wait out a
 * short pause before a search starts, while the chips, the clear button and a reload of the school
 * start one directly. All of these end in the same search coroutine, which reads the field and the
 * filter afresh, runs the reader and copies its hits into the list model. A single render step
 * then brings the buttons, chips, messages and count in line with that state. Keyboard focus stays
 * in the text field, whose key presses are watched to move the highlight and choose a hit.
 */
#include "features/productivity/presentation/GlobalSearchDialog.h"

#include "core/navigation/Navigation.h"
#include "core/utils/Debouncer.h"
#include "core/utils/DisplayText.h"
#include "features/auth/presentation/ActiveSchoolScope.h"
#include "features/productivity/presentation/GlobalSearchHitList.h"
#include "features/productivity/services/RecordSearchReads.h"
#include "ui/school/SchoolScope.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemedStyle.h"
#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/FlowLayout.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/RowList.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kPanelWidth = 680;
constexpr int kPanelHeight = 520;
constexpr int kTopAnchor = 80;

// A chip without a category stands for no filter, which is the "All" chip.
struct Chip {
    QString label;
    std::optional<SearchCategory> category;
};

// The order matters: buildChips() creates the buttons in this order, and render() pairs button and
// entry by index.
const QList<Chip>& chipList() {
    static const QList<Chip> chips{{QStringLiteral("All"), std::nullopt},
                                   {QStringLiteral("Students"), SearchCategory::student},
                                   {QStringLiteral("Staff"), SearchCategory::staff},
                                   {QStringLiteral("Classes"), SearchCategory::academicClass},
                                   {QStringLiteral("Invoices"), SearchCategory::invoice}};
    return chips;
}

// An icon above one or two centred lines.
QWidget* messageBody(const QString& glyph, const QStringList& lines, QWidget* parent,
                     QLabel** first = nullptr) {
    auto* body = new QWidget(parent);
    auto* column = new QVBoxLayout(body);
    column->addStretch(1);
    column->addWidget(dialogchrome::iconLabel(glyph, &ThemeColors::textMuted, 40, body), 0, Qt::AlignHCenter);
    for (const QString& line : lines) {
        auto* label = dialogchrome::textLabel(line, body);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setProperty("role", "muted");
        column->addWidget(label);
        // Only the first label is handed back, and only if the caller's pointer is still null on
        // entry.
        if (first && !*first)
            *first = label;
    }
    column->addStretch(1);
    return body;
}

QLabel* keyHint(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("role", "muted");
    return label;
}
} // namespace

QCoro::Task<> GlobalSearchDialog::show(QWidget* context, RecordSearchReads* reads) {
    // Guarded because the dialog may be deleted while this coroutine is suspended.
    QPointer<OverlayDialog> dialog = open(context, reads);
    auto waitForTask = OverlayDialog::waitFor(dialog);
    co_await std::move(waitForTask);
}

GlobalSearchDialog* GlobalSearchDialog::open(QWidget* context, RecordSearchReads* reads,
                                             std::chrono::milliseconds pause) {
    auto* dialog = new GlobalSearchDialog(context, reads, pause);
    // Qualified because the static open() of this class hides the one it inherits.
    dialog->OverlayDialog::open();
    // The arrows and Enter are handled by a filter on this field, so it must have the focus for
    // them to work.
    dialog->m_field->setFocus(Qt::PopupFocusReason);
    return dialog;
}

GlobalSearchDialog::GlobalSearchDialog(QWidget* context, RecordSearchReads* reads,
                                       std::chrono::milliseconds pause)
    : OverlayDialog(context, kPanelWidth)
    , m_reads(reads) {
    setObjectName(QStringLiteral("GlobalSearchDialog"));
    // The dialog becomes the reader's parent, so the reader is destroyed with it and the caller
    // must not delete it.
    m_reads->setParent(this);
    m_debouncer = new Debouncer(pause, this);
    panelLayout()->setSpacing(12);
    panelLayout()->addWidget(buildSearchRow());
    panelLayout()->addWidget(buildChips());
    panelLayout()->addWidget(buildBody(), 1);
    panelLayout()->addWidget(buildFooter());
    setPanelHeight(kPanelHeight);
    setTopAnchor(kTopAnchor);
    auto* school = activeSchoolScope(this);
    for (ReadStatus* read : m_reads->all())
        school->track(read);
    // The model keeps its own copy of the hits, so it has to be emptied here for the old rows to
    // go.
    connect(school, &SchoolScope::cleared, this, [this] {
        m_hits->setHits({});
        render();
    });
    connect(school, &SchoolScope::reloadRequested, this, &GlobalSearchDialog::searchNow);
    // Must come after the four build calls, since it touches widgets from each of them.
    render();
}

QWidget* GlobalSearchDialog::buildSearchRow() {
    auto* row = new QWidget(panel());
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    m_field = new QLineEdit(row);
    m_field->setObjectName(QStringLiteral("globalSearchField"));
    m_field->setPlaceholderText(
        QStringLiteral("Search students, staff, classes, or fee invoices... (Esc to close)"));
    m_field->addAction(AppIcons::icon(QStringLiteral("search"), &ThemeColors::textMuted),
                       QLineEdit::LeadingPosition);
    // The filter sees each key press before the line edit does.
    m_field->installEventFilter(this);
    line->addWidget(m_field, 1);
    m_clear = dialogchrome::iconButton(QStringLiteral("close"), QStringLiteral("Clear"), row);
    // Clicking the button must not take the focus from the field, or typing and the arrow keys
    // would stop working.
    m_clear->setFocusPolicy(Qt::NoFocus);
    line->addWidget(m_clear);
    m_escBadge = new QLabel(QStringLiteral("ESC"), row);
    themedstyle::set(m_escBadge, [](const ThemeColors& theme) {
        return QStringLiteral("border: 1px solid %1; border-radius: 4px; padding: 2px 6px; font-size: 10px;")
            .arg(AppTheme::css(theme.divider));
    });
    line->addWidget(m_escBadge);
    connect(m_field, &QLineEdit::textChanged, this, &GlobalSearchDialog::onTextEdited);
    // Caret moves share the handler, so moving the caret without changing the text also schedules
    // a search.
    connect(m_field, &QLineEdit::cursorPositionChanged, this, &GlobalSearchDialog::onTextEdited);
    connect(m_clear, &QToolButton::clicked, this, [this] {
        // Clearing would emit textChanged and schedule a delayed search. With the signals blocked
        // and any pending search cancelled, the direct call below is the only one, and it takes
        // the blank-text path.
        const QSignalBlocker blocker(m_field);
        m_field->clear();
        m_debouncer->cancel();
        searchNow();
    });
    return row;
}

QWidget* GlobalSearchDialog::buildChips() {
    // The chips wrap onto a second row in a narrow window rather than scrolling sideways.
    auto* strip = new QWidget(panel());
    auto* row = new FlowLayout(strip, 8);
    row->setContentsMargins(0, 0, 0, 0);
    for (const Chip& chip : chipList()) {
        auto* button = new QPushButton(chip.label, strip);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setProperty("variant", QStringLiteral("outlined"));
        button->setCursor(Qt::PointingHandCursor);
        const std::optional<SearchCategory> category = chip.category;
        // The click has already flipped the button's own checked state. The search that follows
        // calls render(), which sets it again from m_filter, so clicking "All" while it is
        // selected leaves it checked.
        connect(button, &QPushButton::clicked, this, [this, category] {
            // Choosing the selected chip again goes back to all groups.
            setFilter(m_filter == category ? std::nullopt : category);
        });
        row->addWidget(button);
        m_chips.append(button);
    }
    return strip;
}

QWidget* GlobalSearchDialog::buildBody() {
    // The one empty line exists to get a label back through m_noMatch; render() writes the
    // searched text into it.
    m_noMatchBody = messageBody(QStringLiteral("search_off"), {QString()}, panel(), &m_noMatch);
    m_help = messageBody(QStringLiteral("search"),
                         {QStringLiteral("Type a student roll #, staff name, class, or invoice ID"),
                          QStringLiteral("Navigate using Arrow Keys and press Enter to open record")},
                         panel());
    m_hits = new GlobalSearchHitModel(this);
    m_list = new QListView(panel());
    m_list->setObjectName(QStringLiteral("globalSearchHits"));
    m_list->setModel(m_hits);
    m_list->setItemDelegate(new GlobalSearchHitDelegate(m_list));
    // Holds because the delegate gives each row the same height. Rows of differing height would be
    // laid out wrongly with this set.
    m_list->setUniformItemSizes(true);
    fitRowsToWidth(m_list);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setFrameShape(QFrame::NoFrame);
    // The highlighted row is kept in the model, not in the view's selection, so a selection would
    // be a second, competing mark.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) { choose(index.row()); });
    // Idle while the text is blank: the help lines.
    m_body = new ListStateView(m_list, m_noMatchBody, {QStringLiteral("The search failed")}, panel());
    m_body->setIdlePage(m_help);
    // The row count comes from the model through a callback, so it is read when needed and follows
    // later changes.
    m_body->follow(m_reads->hits(), [this] { return m_hits->rowCount(); });
    connect(m_body, &ListStateView::retryRequested, this, &GlobalSearchDialog::searchNow);
    return m_body;
}

QWidget* GlobalSearchDialog::buildFooter() {
    auto* footer = new QWidget(panel());
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (const QString& text :
         {QStringLiteral("Navigate:"), QStringLiteral("↑"), QStringLiteral("↓"), QStringLiteral("  Select:"),
          QStringLiteral("Enter"), QStringLiteral("  Dismiss:"), QStringLiteral("Esc")})
        row->addWidget(keyHint(text, footer));
    row->addStretch(1);
    m_count = keyHint(QString(), footer);
    m_count->setObjectName(QStringLiteral("globalSearchCount"));
    row->addWidget(m_count);
    return footer;
}

// Puts the search off until the pause has passed but renders at once, so the clear button and the
// ESC badge swap with the first character.
void GlobalSearchDialog::onTextEdited() {
    QPointer<GlobalSearchDialog> self(this);
    m_debouncer->run([self] {
        if (self)
            self->searchNow();
    });
    render();
}

void GlobalSearchDialog::setFilter(std::optional<SearchCategory> category) {
    m_filter = category;
    // searchNow() reads the current text itself, so a search still waiting for its pause would
    // only repeat this one.
    m_debouncer->cancel();
    searchNow();
}

QCoro::Task<> GlobalSearchDialog::searchNow() {
    QPointer<GlobalSearchDialog> self(this);
    const QString text = m_field->text();
    // Spaces alone count as blank, though a text with other characters is passed on untrimmed. The
    // finished signal is sent on this path too, so a listener is not left waiting.
    if (text.trimmed().isEmpty()) {
        m_reads->clear();
        m_hits->setHits({});
        render();
        emit searchFinished();
        co_return;
    }
    const ReadState<QList<GlobalSearchResult>>* read = m_reads->hits();
    // The search is started here but awaited only further down, because the check that follows
    // depends on it having begun. If the reader still holds a value, the present rows stay up
    // until the new ones arrive.
    QCoro::Task<bool> searching = m_reads->search(m_filter, text);
    // Another text's hits were dropped as the search began: none of them stays shown.
    if (!read->hasValue())
        m_hits->setHits({});
    render();
    const bool landed = co_await std::move(searching);
    // The dialog may have been destroyed during the await, so self is tested before any member is
    // touched; the reader, being its child, would be gone as well. A search that did not land
    // leaves the rows alone and sends no signal.
    if (!self || isFinished() || !landed)
        co_return;
    // A search can land without a value, and then the model is emptied rather than left with older
    // rows.
    m_hits->setHits(read->hasValue() ? *read->value() : QList<GlobalSearchResult>());
    render();
    emit searchFinished();
}

bool GlobalSearchDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int count = m_hits->rowCount();
        // Held keys are ignored, so each press moves one step. With 5 hits, Down from row 4 gives
        // (4 + 1) % 5 = 0, and Up from row 0 gives (0 - 1 + 5) % 5 = 4. Without adding the count,
        // Up would give -1, which the model refuses.
        if (!key->isAutoRepeat() && count > 0) {
            if (key->key() == Qt::Key_Down)
                m_hits->setHighlight((m_hits->highlight() + 1) % count);
            else if (key->key() == Qt::Key_Up)
                m_hits->setHighlight((m_hits->highlight() - 1 + count) % count);
            else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                choose(m_hits->highlight());
        }
        if (m_list->isVisible() && count > 0)
            m_list->scrollTo(m_hits->index(m_hits->highlight()));
    }
    // The keys handled above are not swallowed; the base class decides whether the field gets them
    // too.
    return OverlayDialog::eventFilter(watched, event);
}

// Refuses a closed dialog, so a second Enter or click cannot navigate twice, and any row outside
// the model.
void GlobalSearchDialog::choose(int row) {
    if (isFinished() || row < 0 || row >= m_hits->rowCount())
        return;
    // Copied before closing, so that navigation needs nothing from the dialog afterwards.
    const QString route = m_hits->hits().at(row).route;
    accept();
    Navigation::go(route);
}

bool GlobalSearchDialog::isLoading() const {
    return m_reads->hits()->isReading();
}

// For the rows page this gives the list view itself, so the result can be compared with hitList(),
// helpBody() and the like.
QWidget* GlobalSearchDialog::currentBody() const {
    QWidget* shown = m_body->shownPage();
    return shown == m_body->rowsPage() ? m_list : shown;
}

QString GlobalSearchDialog::countText() const {
    return m_count->text();
}

// Works only from the field, the filter and the reader's state and starts no search, so it can be
// called after any change to them.
void GlobalSearchDialog::render() {
    const QString text = m_field->text();
    // The clear button and the ESC badge take turns: one shows while there is text, the other
    // while there is none.
    m_clear->setVisible(!text.isEmpty());
    m_escBadge->setVisible(text.isEmpty());
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setChecked(chipList().at(i).category == m_filter);
    m_noMatch->setText(QStringLiteral("No matching records found for \"") + text + QLatin1Char('"'));
    m_body->refresh();
    // A blank field asks nothing, so it has no hits; a search that failed has no count.
    const std::optional<int> count =
        m_reads->hits()->phase() == ReadStatus::Phase::Idle ? std::optional<int>(0) : m_body->knownCount();
    m_count->setText(display::counted(count ? std::optional<qint64>(*count) : std::nullopt, u"result"));
}
