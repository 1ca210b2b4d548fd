#pragma once

#include "features/productivity/data/models/ExportModels.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <functional>

class FeesPage;

// The fees page's "Export CSV": a sheet of four financial exports; the chosen one is confirmed,
// then compiled by the backend under the progress dialog. Only when the backend export cannot
// start at all (it throws) is the page's own CSV of that data saved instead. The outcome is a
// snack bar; a cancelled export says nothing.
class FeesExportAction final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeesExportAction)

public:
    // Builds the CSV text of the chosen data when the fallback needs it, from the page as it is then.
    using CsvBuilder = std::function<QString()>;

    explicit FeesExportAction(FeesPage& page);

    // Opens the sheet once the reports it counts from have been read (the page reads them only when
    // their tab is opened); a choice closes it and starts that export without waiting for it. A
    // second press while the reports are read opens nothing more. Never fails.
    QCoro::Task<> openSheet();
    // One export of `category`; `localFileName` names the fallback's file. Never fails.
    QCoro::Task<> exportSecurely(ExportCategory category, QString localFileName, CsvBuilder build);

private:
    FeesPage& m_page;
    bool m_opening = false;
};
