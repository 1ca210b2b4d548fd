/*
 * Sizes the roster's rows and columns from text widths measured once instead of asking the
 * delegate for each cell. widths() measures all of the model's students, filtered out or not, and
 * keeps the result until the students, the font or the style change; sizeHintForColumn() answers
 * from the widest cells, and fitRows() uses the names' widths to find the rows that must grow. The
 * cache has to be dropped on studentsReplaced, before modelReset, because fitRows() then looks
 * names up by student position.
 */
#include "features/academics/presentation/classes/RosterTableView.h"

#include "features/academics/presentation/classes/RosterRowDelegate.h"
#include "features/academics/presentation/classes/RosterTableModel.h"
#include "ui/widgets/ColumnShares.h"

#include <QEvent>
#include <QHash>
#include <QHeaderView>

RosterTableView::RosterTableView(RosterTableModel* model, QWidget* parent)
    : QTableView(parent)
    , m_model(model) {
    // Set before the connections below: Qt calls slots in the order they were connected, so the
    // view and its headers have handled a reset before fitRows() sets heights.
    setModel(model);
    setItemDelegate(new RosterRowDelegate(this));
    setWordWrap(false); // the delegate wraps a long name itself
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView* rows = verticalHeader();
    rows->hide();
    // Heights come from fitRows() alone; Fixed stops the user from dragging them, while
    // resizeSection() still works.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    // The number, the phone and the status are as wide as their title or widest cell however narrow
    // the window.
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    QList<int> shares(RosterTableModel::ColumnCount, 0);
    shares[RosterTableModel::NameColumn] = 1;
    // The parent's phone is a figure and stays whole; the gender may give way before the name wraps.
    new ColumnShares(this, shares, {RosterTableModel::GenderColumn});

    connect(model, &RosterTableModel::studentsReplaced, this, [this] { m_widths.reset(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        m_tallRows.clear(); // every row is back to the default height
        fitRows();
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        if (column == RosterTableModel::NameColumn)
            fitRows();
    });
    // The model may already hold students, and no reset would announce them.
    fitRows();
}

// Measures on first use or when the font differs from the cached one. The reference is good until
// the cache is reset or measured again.
const RosterTableView::Widths& RosterTableView::widths() const {
    if (m_widths && m_widths->metrics.font() == font())
        return *m_widths;
    Widths measured{RosterRowDelegate::Metrics(font()), QList<int>(RosterTableModel::ColumnCount, 0), {}};
    const QList<StudentRemoteModel>& students = m_model->students();
    measured.names.reserve(students.size());
    // Many students share a gender, a status or a phone placeholder: each such text is measured once.
    QHash<QString, int> known;
    for (const StudentRemoteModel& student : students) {
        for (int column = 0; column < RosterTableModel::ColumnCount; ++column) {
            const QString text = RosterTableModel::cellText(student, column);
            int cell = 0;
            if (column == RosterTableModel::GenderColumn || column == RosterTableModel::StatusColumn) {
                // The column's number keeps equal texts in two columns apart, since the gender is
                // measured in plain type and the status as a chip.
                const QString key = QString::number(column) + text;
                const auto found = known.constFind(key);
                cell = found != known.cend() ? *found
                                             : *known.insert(key, measured.metrics.cellWidth(column, text));
            } else {
                cell = measured.metrics.cellWidth(column, text);
            }
            if (column == RosterTableModel::NameColumn)
                measured.names.append(cell);
            measured.widest[column] = std::max(measured.widest[column], cell);
        }
    }
    m_widths = std::move(measured);
    return *m_widths;
}

int RosterTableView::sizeHintForColumn(int column) const {
    if (column < 0 || column >= RosterTableModel::ColumnCount)
        return -1;
    return widths().widest.at(column) + gridSize();
}

int RosterTableView::sizeHintForRow(int row) const {
    if (row < 0 || row >= m_model->rowCount())
        return -1;
    // A column's width includes its grid line, so that is taken off before the name is wrapped;
    // the row's own grid line is added to the height.
    return widths().metrics.rowHeight(columnWidth(RosterTableModel::NameColumn) - gridSize(),
                                      m_model->studentAt(row).fullName) +
           gridSize();
}

void RosterTableView::fitRows() {
    QHeaderView* rows = verticalHeader();
    const int line = widths().metrics.lineHeight() + gridSize();
    if (rows->defaultSectionSize() != line)
        rows->setDefaultSectionSize(line);
    // Rows grown earlier go back to one line first, as a wider name column may now hold their
    // names whole.
    for (int row : std::as_const(m_tallRows)) {
        if (row < m_model->rowCount())
            rows->resizeSection(row, line);
    }
    m_tallRows.clear();
    const int nameColumn = columnWidth(RosterTableModel::NameColumn) - gridSize();
    // The reference lasts through the loop: sizeHintForRow() calls widths() again, but with an
    // unchanged font that only returns the cache.
    const QList<int>& names = widths().names;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        // Names are stored per student, not per row, hence studentIndex(). With a grid, a column
        // of 151 leaves 150: a name cell of 150 stays on one line and one of 151 wraps.
        if (names.at(m_model->studentIndex(row)) <= nameColumn)
            continue;
        rows->resizeSection(row, sizeHintForRow(row));
        m_tallRows.append(row);
    }
}

int RosterTableView::gridSize() const {
    return showGrid() ? 1 : 0;
}

bool RosterTableView::event(QEvent* event) {
    // The base class goes first, so the new font or style is in effect when the rows are measured.
    const bool handled = QTableView::event(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // A style change can leave the font equal, which the check in widths() would not notice,
        // so the cache is dropped outright.
        m_widths.reset();
        fitRows();
    }
    return handled;
}
