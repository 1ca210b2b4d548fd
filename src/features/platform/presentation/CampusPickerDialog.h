#pragma once

#include "core/network/ReadState.h"
#include "features/branches/data/models/CampusBranchModel.h"
#include "ui/widgets/OverlayDialog.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

class CampusReads;
class ListStateView;
class QVBoxLayout;

// "Select Campus / Branch": the whole school first, then the school's campuses as its reader
// (CampusReads) reads them. The whole school can be chosen at once; the campuses follow the read
// (loading, failed with its reason and Retry, or listed). Closing the picker gives its read up. A
// row closes the picker and switches the session's campus.
class CampusPickerDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CampusPickerDialog)

public:
    struct Values {
        QString schoolName;
        // Shown in the header, and the school whose campuses are read (the signed-in one when empty).
        QString schoolId;
        QString currentCampusName;
    };

    // The picker takes `reads` over and starts reading the campuses.
    CampusPickerDialog(QWidget* context, Values values, CampusReads* reads);

    // Reads the school's campuses again; the rows follow when the answer lands.
    QCoro::Task<> readCampuses();

    const ReadState<QList<CampusBranchModel>>& read() const;
    ListStateView* listState() const { return m_state; }
    // The rows in order, the whole school first; each row's "selected" property tells whether it is
    // the current campus.
    QList<QWidget*> rows() const { return m_rows; }
    void choose(int row);

private:
    QWidget* buildRow(const QString& glyph, const QString& title, const QString& tag, const QString& subtitle,
                      bool selected, int index);
    // The campus rows again, from the read's value.
    void showCampuses();

    QPointer<QWidget> m_context;
    Values m_values;
    CampusReads* m_reads;
    ListStateView* m_state = nullptr;
    QVBoxLayout* m_campusRows = nullptr;
    QList<QWidget*> m_rows;
};
