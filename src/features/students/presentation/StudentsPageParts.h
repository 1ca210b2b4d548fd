#pragma once

#include "ui/widgets/DirectoryRowDelegate.h"
#include "ui/widgets/RowList.h"

#include <QFrame>
#include <QListView>
#include <QString>
#include <exception>

// Pieces the students page's tabs share.
namespace studentspage {

// The name of the service the page reads from, as its texts show it.
inline const QString kCloudName = QStringLiteral("Orvo");

// A list that builds only the rows in view, drawn by `delegate`, which it comes to own.
inline QListView* directoryList(QAbstractItemModel* model, DirectoryRowDelegate* delegate, QWidget* parent) {
    auto* view = new QListView(parent);
    view->setUniformItemSizes(true);
    fitRowsToWidth(view);
    view->setMouseTracking(true);
    view->setModel(model);
    delegate->setParent(view);
    view->setItemDelegate(delegate);
    return view;
}

// A bordered panel with rounded corners.
inline QFrame* cardPanel(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setProperty("card", true);
    return frame;
}

} // namespace studentspage
