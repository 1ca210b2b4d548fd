/*
 * Lays out a list tab in two steps that share one column. The header step installs the column on
 * the tab and hands it back; the body step then appends the list inside its state view. Between
 * the two calls a tab can put its own widgets into the column.
 */
#include "features/academics/presentation/classes/ListTabFrame.h"

#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/ListStateView.h"
#include "ui/widgets/RowList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

namespace listtabframe {

// The tab must not have a layout yet, because Qt refuses a second one. Both labels start empty,
// and the caller sets their texts through the returned pointers.
Header header(QWidget* tab, QWidget* action) {
    Header header;
    header.column = new QVBoxLayout(tab);
    header.column->setContentsMargins(0, 0, 0, 0);
    header.column->setSpacing(12);
    auto* row = new QHBoxLayout;
    auto* headings = new QVBoxLayout;
    headings->setSpacing(2);
    header.title = dialogchrome::textLabel(QString(), tab, 3, 700);
    header.title->setWordWrap(true); // a long class name wraps beside the tab's button
    headings->addWidget(header.title);
    header.explanation = dialogchrome::textLabel(QString(), tab, 0, 400, true);
    header.explanation->setWordWrap(true);
    headings->addWidget(header.explanation);
    row->addLayout(headings, 1);
    if (action)
        row->addWidget(action, 0, Qt::AlignTop);
    header.column->addLayout(row);
    return header;
}

Body body(ClassesPage* page, QWidget* tab, QVBoxLayout* column, QAbstractItemModel* model, QWidget* empty,
          const QString& failedTitle) {
    Body body;
    body.list = new QListView;
    fitRowsToWidth(body.list);
    body.list->setFrameShape(QFrame::NoFrame);
    body.list->setMouseTracking(true);
    body.list->setModel(model);
    body.state = new ListStateView(body.list, empty, {failedTitle}, tab);
    // With the page as the receiver, Qt drops the connection when the page is destroyed.
    QObject::connect(body.state, &ListStateView::retryRequested, page, &ClassesPage::loadBackendData);
    column->addWidget(body.state, 1);
    return body;
}

} // namespace listtabframe
