#pragma once

#include "core/network/ReadState.h"
#include "features/students/domain/StudentClassChoice.h"
#include "ui/widgets/DirectoryRowDelegate.h"
#include "ui/widgets/RowList.h"

#include <QComboBox>
#include <QFrame>
#include <QList>
#include <QListView>
#include <QString>
#include <optional>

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

// Fills a class filter: `allText` first, then `classes`. A chosen class the list lacks stays chosen
// and is still sent; nothing chosen shows the placeholder.
inline void refillClassChoices(QComboBox* box, const QString& allText,
                               const QList<StudentClassChoice>& classes,
                               const std::optional<QString>& chosen) {
    box->clear();
    box->addItem(allText);
    for (const StudentClassChoice& item : classes)
        box->addItem(item.name, item.id);
    if (!chosen) {
        box->setCurrentIndex(-1);
        return;
    }
    if (box->findData(*chosen) < 0)
        box->addItem(QStringLiteral("Class ") + *chosen, *chosen);
    box->setCurrentIndex(box->findData(*chosen));
}

// Whether the class read's change gives `box` other choices. No class known (before any good read,
// after a failed one, or for a school not read yet) leaves the box without its "all" item, so the box
// says the classes are being read or could not be; a read on its way or failed keeps what it holds.
inline bool classChoicesChanged(const ReadStatus& read, QComboBox* box) {
    if (!read.hasValue()) {
        box->clear();
        return false;
    }
    return read.phase() == ReadStatus::Phase::Read;
}

// The choice of a filter whose first item means "all": none for that item, which then shows the
// placeholder.
inline std::optional<QString> chosenFilter(QComboBox* box) {
    const QString value = box->currentData().toString();
    if (value.isEmpty()) {
        box->setCurrentIndex(-1);
        return std::nullopt;
    }
    return value;
}

} // namespace studentspage
