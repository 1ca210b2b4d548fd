/*
 * Fits a list's rows to its width through two view settings; `list` must not be null.
 */
#include "ui/widgets/RowList.h"

#include <QListView>

void fitRowsToWidth(QListView* list) {
    list->setResizeMode(QListView::Adjust);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}
