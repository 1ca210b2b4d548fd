#include "features/academics/presentation/classes/ListTabFrame.h"

#include "ui/widgets/DialogChrome.h"
#include "ui/widgets/RowList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace listtabframe {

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

Body body(QWidget* tab, QVBoxLayout* column, QAbstractItemModel* model, QWidget* empty) {
    Body body;
    body.stack = new QStackedWidget(tab);
    body.list = new QListView(body.stack);
    fitRowsToWidth(body.list);
    body.list->setFrameShape(QFrame::NoFrame);
    body.list->setMouseTracking(true);
    body.list->setModel(model);
    body.stack->addWidget(body.list);
    body.stack->addWidget(empty);
    column->addWidget(body.stack, 1);
    return body;
}

} // namespace listtabframe
