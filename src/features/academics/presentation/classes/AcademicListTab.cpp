/*
 * Builds the shared list tab and runs its refresh and delete flows, leaving the rows, the create
 * dialog and the delete request to the subclass. The page's stateChanged signal leads to refresh,
 * which picks the delegate for the user's rights and takes new rows from buildRows. A click on a
 * row's delete button runs removeRow as a coroutine: ask, send, report, then reload the page. The
 * set m_deleting holds a row's id from before the question until the request has settled.
 */
#include "features/academics/presentation/classes/AcademicListTab.h"

#include "features/academics/presentation/ClassesPage.h"
#include "features/academics/presentation/classes/ListTabFrame.h"
#include "features/academics/presentation/classes/WriteFailure.h"
#include "ui/theme/AppIcons.h"
#include "ui/theme/AppTheme.h"
#include "ui/widgets/ConfirmationDialog.h"
#include "ui/widgets/DirectoryRowDelegate.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"
#include "ui/widgets/SnackBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

// Does not call refresh itself: buildRows is pure virtual here and cannot be reached until the
// subclass is constructed.
AcademicListTab::AcademicListTab(ClassesPage* page, Texts texts, DeleteTexts deleteTexts, bool hasPill)
    : QWidget(page)
    , m_page(page)
    , m_deleteTexts(std::move(deleteTexts)) {
    m_create = new QPushButton(AppIcons::icon(QStringLiteral("add"), ThemedColour::fixed(Qt::white)),
                               texts.createLabel, this);
    m_create->setObjectName(QStringLiteral("createButton"));
    m_create->setProperty("variant", QStringLiteral("filled"));
    // Rights are checked again at the click, since the button's visibility is only as recent as
    // the last refresh.
    connect(m_create, &QPushButton::clicked, this, [this] {
        if (canWrite())
            openCreateDialog();
    });
    const listtabframe::Header header = listtabframe::header(this, m_create);
    header.title->setText(texts.title);
    header.explanation->setText(texts.subtitle);

    // Stays empty unless a subclass fills it through toolRow().
    m_toolRow = new QHBoxLayout;
    header.column->addLayout(m_toolRow);

    // The model and the empty state must exist before the body, which is handed both.
    m_model = new AcademicRowsModel(this);
    m_empty = new ActionEmptyState(texts.emptyGlyph, texts.emptyTitle, texts.emptyDetail, {}, this);
    const listtabframe::Body body =
        listtabframe::body(page, this, header.column, m_model, m_empty, texts.failedTitle);
    m_listState = body.state;
    m_list = body.list;
    // The view may then measure one row and use its size for all, so every row must have the same
    // height.
    m_list->setUniformItemSizes(true);
    const QList<DirectoryRowDelegate::Button> buttons{
        {QStringLiteral("delete_outline"), texts.deleteToolTip, &ThemeColors::error}};
    m_writable = new DirectoryRowDelegate(buttons, false, hasPill, m_list);
    m_readOnly = new DirectoryRowDelegate({}, false, hasPill, m_list);
    // The button's index is dropped because the delegate has just one button.
    connect(m_writable, &DirectoryRowDelegate::buttonClicked, this, [this](int row, int) { removeRow(row); });

    connect(page, &ClassesPage::stateChanged, this, &AcademicListTab::refresh);
}

bool AcademicListTab::canWrite() const {
    return m_page->isSchoolAdmin();
}

bool AcademicListTab::rowsDeletable() const {
    return m_list->itemDelegate() == m_writable;
}

void AcademicListTab::refresh() {
    const bool writable = canWrite();
    m_create->setVisible(writable);
    DirectoryRowDelegate* delegate = writable ? m_writable : m_readOnly;
    // The view does not own its delegate, so both live on as children of the list and can be
    // swapped back and forth.
    if (m_list->itemDelegate() != delegate)
        m_list->setItemDelegate(delegate);
    // Rows go in before the state refreshes, because the row count given to it in follow() reads
    // this model.
    m_model->setRows(buildRows());
    m_listState->refresh();
}

QCoro::Task<> AcademicListTab::removeRow(int row) {
    if (!canWrite() || row < 0 || row >= m_model->rowCount() || !m_page->repository())
        co_return;
    // The id is taken before the first suspension: a refresh while the dialog is open can put
    // another item at this row.
    const QString id = m_model->rows().at(row).id;
    if (m_deleting.contains(id))
        co_return;
    m_deleting.insert(id);
    // The tab can be destroyed during any co_await, so each resumption tests this guard before
    // touching a member.
    QPointer<AcademicListTab> self(this);
    const ConfirmationDialog::Question question{m_deleteTexts.question, m_deleteTexts.text,
                                                QStringLiteral("Cancel"), QStringLiteral("Delete"), true};
    auto asking = ConfirmationDialog::ask(this, question);
    const bool confirmed = co_await asking;
    if (!self)
        co_return;
    if (!confirmed) {
        m_deleting.remove(id);
        co_return;
    }
    bool deleted = false;
    try {
        auto sending = sendDelete(id);
        deleted = co_await sending;
        if (!self)
            co_return;
        if (!deleted)
            academicwrites::showNotDone(this, m_deleteTexts.failure);
    } catch (...) {
        if (!self)
            co_return;
        academicwrites::showFailure(this, m_deleteTexts.failure, std::current_exception());
    }
    // Reached after success, refusal and exception alike, so the row can be tried again after a
    // failure.
    m_deleting.remove(id);
    if (!deleted)
        co_return;
    SnackBar::show(this, m_deleteTexts.success, SnackBar::Kind::Success);
    auto reload = m_page->loadBackendData();
    co_await reload;
}
