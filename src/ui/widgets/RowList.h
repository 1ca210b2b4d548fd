#pragma once

class QListView;

// Makes `list` show its painted rows as wide as itself: laid out again on every resize (a scroll
// bar appearing included) and never scrolled sideways.
void fitRowsToWidth(QListView* list);
