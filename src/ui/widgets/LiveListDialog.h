#pragma once

#include "core/network/ReadState.h"
#include "ui/widgets/OverlayDialog.h"

#include <QCoro/QCoroTask>
#include <QSize>
#include <QString>

class ListStateView;
class QAbstractItemModel;
class QTableView;

namespace dialogchrome {
class DialogHeader;

// A fixed-size sheet over a table of server rows: header with refresh and close, the list's
// states (a progress ring on a first load, the empty state after a good read with no rows, the
// table, or the failure with Retry) and a Close button. Refresh runs `fetchRows` once at a time; a
// failure keeps the rows of the last good read, marked as not current, and a load that ends after
// the dialog has closed changes nothing.
class LiveListDialog : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LiveListDialog)

public:
    struct Texts {
        QString glyph;
        QString title;
        QString subtitle;
        QString refreshToolTip;
        QString emptyGlyph;
        QString emptyTitle;
        QString emptyDetail;
        // The failed state's heading when there are no rows to keep.
        QString failedTitle = QStringLiteral("Could not load the list");
    };

    bool isLoading() const { return m_rows->isReading(); }
    QTableView* table() const { return m_table; }
    DialogHeader* header() const { return m_header; }
    QWidget* currentPage() const;
    QWidget* emptyPage() const { return m_emptyPage; }
    QWidget* loadingPage() const;
    ListStateView* listState() const { return m_state; }

    // Loads the rows again; ignored while a load runs.
    QCoro::Task<> refresh();

signals:
    void loadFinished();

protected:
    LiveListDialog(const Texts& texts, QSize size, QAbstractItemModel* model, QWidget* parent);

    // Replaces the model's rows by the server's; throws when they cannot be obtained. The
    // dialog may be gone when it resumes: guard `this` after each co_await.
    virtual QCoro::Task<> fetchRows() = 0;
    // Shows rows the caller read before the dialog opened; call after putting them in the model.
    // Without any, the dialog waits for its own read.
    void render();

private:
    QAbstractItemModel* m_model;
    DialogHeader* m_header = nullptr;
    ListStateView* m_state = nullptr;
    QWidget* m_emptyPage = nullptr;
    QTableView* m_table = nullptr;
    // The rows live in the model; the read keeps how many its last good answer gave.
    ReadState<int>* m_rows = nullptr;
};

} // namespace dialogchrome
