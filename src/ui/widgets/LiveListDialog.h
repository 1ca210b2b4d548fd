#pragma once

#include "ui/widgets/OverlayDialog.h"

#include <QCoro/QCoroTask>
#include <QSize>
#include <QString>

class QAbstractItemModel;
class QStackedWidget;
class QTableView;

namespace dialogchrome {
class DialogHeader;

// A fixed-size sheet over a table of server rows: header with refresh and close, a body that
// shows a progress ring on a first load, an empty state, or the table, and a Close button.
// Refresh runs `fetchRows` once at a time; a failure is logged and keeps the rows, and a load
// that ends after the dialog has closed changes nothing.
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
    };

    bool isLoading() const { return m_loading; }
    QTableView* table() const { return m_table; }
    DialogHeader* header() const { return m_header; }
    QWidget* currentPage() const;
    QWidget* emptyPage() const { return m_emptyPage; }
    QWidget* loadingPage() const { return m_loadingPage; }

    // Loads the rows again; ignored while a load runs.
    QCoro::Task<> refresh();

signals:
    void loadFinished();

protected:
    LiveListDialog(const Texts& texts, QSize size, QAbstractItemModel* model, QWidget* parent);

    // Replaces the model's rows by the server's; throws when they cannot be obtained. The
    // dialog may be gone when it resumes: guard `this` after each co_await.
    virtual QCoro::Task<> fetchRows() = 0;
    // Shows the rows the model holds (or the empty state); call after changing them.
    void render();

private:
    void setLoading(bool loading);

    QAbstractItemModel* m_model;
    DialogHeader* m_header = nullptr;
    QStackedWidget* m_body = nullptr;
    QWidget* m_loadingPage = nullptr;
    QWidget* m_emptyPage = nullptr;
    QTableView* m_table = nullptr;
    bool m_loading = false;
};

} // namespace dialogchrome
