#pragma once

#include "features/branches/data/models/CampusBranchModel.h"
#include "ui/widgets/OverlayDialog.h"

#include <QList>
#include <QPointer>
#include <QString>

// "Select Campus / Branch": the whole school first, then the campuses read before it opened. A row
// closes the picker and switches the session's campus.
class CampusPickerDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CampusPickerDialog)

public:
    struct Values {
        QString schoolName;
        QString schoolId;
        QString currentCampusName;
        QList<CampusBranchModel> branches;
    };

    CampusPickerDialog(QWidget* context, Values values);

    // The rows in order, the whole school first; each row's "selected" property tells whether it is
    // the current campus.
    QList<QWidget*> rows() const { return m_rows; }
    void choose(int row);

private:
    QWidget* buildRow(const QString& glyph, const QString& title, const QString& tag, const QString& subtitle,
                      bool selected, int index);

    QPointer<QWidget> m_context;
    Values m_values;
    QList<QWidget*> m_rows;
};
