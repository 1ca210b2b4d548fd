#pragma once

#include "core/network/ReadState.h"
#include "ui/widgets/OverlayDialog.h"

#include <QPointer>
#include <QSize>
#include <QString>
#include <functional>

class ListStateView;
class QAbstractItemModel;
class QTableView;

namespace dialogchrome {
class DialogHeader;

// A fixed-size sheet over a table of server rows: header with refresh and close, the list's
// states (a progress ring on a first load, the empty state after a good read with no rows, the
// table, or the failure with Retry) and a Close button. The rows come from a read the dialog's
// reader owns: the dialog follows it (follow) and asks for it again on refresh and Retry
// (readRows), once at a time; a failure keeps the rows of the last good read, marked as not current.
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

    bool isLoading() const { return m_read && m_read->isReading(); }
    QTableView* table() const { return m_table; }
    DialogHeader* header() const { return m_header; }
    QWidget* currentPage() const;
    QWidget* emptyPage() const { return m_emptyPage; }
    QWidget* loadingPage() const;
    ListStateView* listState() const { return m_state; }

    // Reads the rows again; ignored while a read runs.
    void refresh();

signals:
    // The followed read has ended, whatever its outcome.
    void loadFinished();

protected:
    LiveListDialog(const Texts& texts, QSize size, QAbstractItemModel* model, QWidget* parent);

    // Follows `read`, whose value fills the model: `fillModel` puts a good read's rows there before
    // they are drawn.
    void follow(const ReadStatus* read, std::function<void()> fillModel);
    // Starts the followed read; the dialog's reader runs it.
    virtual void readRows() = 0;

private:
    void onReadChanged();

    QAbstractItemModel* m_model;
    DialogHeader* m_header = nullptr;
    ListStateView* m_state = nullptr;
    QWidget* m_emptyPage = nullptr;
    QTableView* m_table = nullptr;
    QPointer<const ReadStatus> m_read;
    std::function<void()> m_fillModel;
    bool m_wasReading = false;
};

} // namespace dialogchrome
