#pragma once

#include "core/network/ReadState.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QStackedWidget;
class RetryState;

// One list's states, the same on every page, drawn from the read that fills it (a ReadStatus):
// idle (nobody reads it: nothing chosen yet, so no ring and no empty text), loading, loaded (the
// rows, or the empty text when the rows shown are none) and failed (the reason and Retry). The empty
// text, and any count or all-clear a page draws from the list, follow only a read that succeeded: a
// failed read never reads as "nothing there". A failed read after a good one keeps the last good
// rows (or the empty text a filter left of them) under a notice that they are not current; a read
// again over shown rows keeps them while it runs.
//
// The rows a read gave and the rows the page shows of them after its own filter are kept apart:
// follow() takes the read and a count of the rows shown; the page calls refresh() when its filter
// changes.
class ListStateView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListStateView)

public:
    enum class State { Idle, Loading, Loaded, Failed };

    struct Texts {
        // The failed state's heading when there are no rows to keep ("Could not load the invoices").
        QString failedTitle;
        QString retryText = QStringLiteral("Retry");
        // Put before a failure's reason where the page names what could not be loaded
        // ("Failed to load staff directory: ").
        QString reasonPrefix = {};
    };

    // `rows` shows the list (a view); `empty` what a good read with no rows shows (an empty text,
    // an all-clear). Both become the view's children.
    ListStateView(QWidget* rows, QWidget* empty, const Texts& texts, QWidget* parent = nullptr);

    // Follows `read`. `readRows` counts the rows its value holds, `shownRows` those the page shows of
    // them after its own filter. Kept rows are rows a good read gave: after a read that gave none, a
    // failed reload shows the failure, not the empty text.
    void follow(const ReadStatus* read, std::function<int()> readRows, std::function<int()> shownRows);
    // The same for a read of a list the page shows as it is, or through a filter counted by
    // `shownRows`.
    template <typename List> void follow(const ReadState<List>* read, std::function<int()> shownRows = {}) {
        std::function<int()> readRows = [read] { return read->value() ? int(read->value()->size()) : 0; };
        follow(read, readRows, shownRows ? std::move(shownRows) : readRows);
    }
    // The page's filter changed: the rows shown are counted again.
    void refresh();
    // What the list shows while nobody reads it (for example "Choose a class"). Becomes the view's
    // child; without one an idle list is blank.
    void setIdlePage(QWidget* idle);

    State state() const;
    // The rows shown are the answer of the last read and it succeeded.
    bool isCurrent() const;
    // The count of rows shown while the read is known (kept while it is read again); none otherwise.
    std::optional<int> knownCount() const;
    // The failure's reason, as the failed state or the not-current notice shows it.
    QString failureReason() const;
    const ReadStatus* read() const { return m_read; }

    // A count as the page shows it: the number, or the dash of an unknown figure.
    static QString countText(std::optional<int> count);

    // The widget the view shows now: the idle page, the ring, the empty widget, the rows or the
    // failed state. For tests and pages that look at what the user sees.
    QWidget* shownPage() const;
    QWidget* rowsPage() const { return m_rowsPage; }
    QWidget* emptyPage() const { return m_empty; }
    QWidget* loadingPage() const { return m_loading; }
    QWidget* idlePage() const { return m_idle; }
    RetryState* failedPage() const { return m_failed; }
    // Shown above kept rows while they are not current.
    QWidget* staleNotice() const { return m_notice; }

signals:
    void retryRequested();
    // Any change of state or count; pages redraw the counts they draw from the list.
    void stateChanged();

private:
    void render();
    int rowsShown() const;
    void showPage(QWidget* page);

    QPointer<const ReadStatus> m_read;
    std::function<int()> m_readRows;
    std::function<int()> m_shownRows;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_idle = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_empty = nullptr;
    QWidget* m_rowsPage = nullptr;
    QWidget* m_notice = nullptr;
    QLabel* m_noticeText = nullptr;
    RetryState* m_failed = nullptr;
    QString m_reasonPrefix;
};
