/*
 * Puts one list view inside a card and lets a ListStateView choose between the rows and the other
 * states of a read. The constructor joins model, delegate and read; afterwards the view follows
 * the read by itself, and the two queries only look at which page is up and how many rows there
 * are.
 */
#include "features/students/presentation/StudentListPanel.h"

#include "features/students/presentation/StudentsPageParts.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/ListStates.h"

#include <QVBoxLayout>

StudentListPanel::StudentListPanel(QAbstractItemModel* model, DirectoryRowDelegate* delegate,
                                   ActionEmptyState* empty, const ReadStatus* read,
                                   const QString& reasonPrefix, QWidget* parent)
    : QFrame(parent)
    , m_empty(empty)
    , m_delegate(delegate) {
    setProperty("card", true);
    m_list = studentspage::directoryList(model, delegate, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    m_view = new ListStateView(m_list, empty,
                               {QStringLiteral("Unable to Fetch Live Data from Server"),
                                QStringLiteral("Retry Connection"), reasonPrefix},
                               this);
    // Looks the model up at each call, so the count is the current one. It is passed twice because
    // nothing is filtered out here: the rows shown and the rows read are the same number.
    const auto rows = [list = m_list] { return list->model()->rowCount(); };
    m_view->follow(read, rows, rows);
    column->addWidget(m_view);
}

QWidget* StudentListPanel::shown() const {
    QWidget* shown = m_view->shownPage();
    return shown == m_view->rowsPage() ? m_list : shown;
}

QString StudentListPanel::countPill() const {
    // A good read of 12 rows gives the text for 12; one of 0 rows gives no pill.
    if (const std::optional<int> known = m_view->knownCount())
        return *known > 0 ? ListStateView::countText(known) : QString();
    // The count is unknown here. Rows left from before get the placeholder, but only while they
    // are on view, not behind the loading or failure page.
    if (m_list->model()->rowCount() > 0 && m_view->shownPage() == m_view->rowsPage())
        return ListStateView::countText(std::nullopt);
    return {};
}
