#pragma once

#include <QString>
#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class RetryState;

// One list's states, the same on every page: loading, loaded (the rows, or the empty text when a
// read gave none) and failed (the reason and Retry). The empty text, and any count or all-clear a
// page draws from the list, follow only a read that succeeded: a failed read never reads as
// "nothing there". A failed read after a good one keeps the last good rows, under a notice that
// they are not current; a read again over shown rows keeps them while it runs.
//
// The page owns the reads and calls beginRead(), showRows() or showFailure() as each one starts
// and ends; clear() forgets the rows (a school switch, a sign-out).
class ListStateView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListStateView)

public:
    enum class State { Loading, Loaded, Failed };

    struct Texts {
        // The failed state's heading when there are no rows to keep ("Could not load the invoices").
        QString failedTitle;
        QString retryText = QStringLiteral("Retry");
    };

    // `rows` shows the list (a view); `empty` what a good read with no rows shows (an empty text,
    // an all-clear). Both become the view's children.
    ListStateView(QWidget* rows, QWidget* empty, const Texts& texts, QWidget* parent = nullptr);

    // A read started. Rows a good read showed stay while it runs; otherwise a progress ring.
    void beginRead();
    // A read succeeded with `rowCount` rows (after the page's own filters).
    void showRows(int rowCount);
    // A read failed with `reason` (the user's words). The count becomes unknown.
    void showFailure(const QString& reason);
    // Nothing read yet: the rows are gone and every count is unknown.
    void clear();

    State state() const { return m_state; }
    // The rows shown are the answer of the last read and it succeeded.
    bool isCurrent() const { return m_state == State::Loaded; }
    // The count of a list whose last read succeeded (kept while it is read again); none otherwise.
    std::optional<int> knownCount() const { return m_count; }
    // The failure's reason while the failed state or the not-current notice shows.
    QString failureReason() const { return m_reason; }

    // A count as the page shows it: the number, or the dash of an unknown figure.
    static QString countText(std::optional<int> count);

    // The widget the view shows now: the ring, the empty widget, the rows (with or without the
    // notice) or the failed state. For tests and pages that look at what the user sees.
    QWidget* shownPage() const;
    QWidget* rowsPage() const { return m_rowsPage; }
    QWidget* emptyPage() const { return m_empty; }
    QWidget* loadingPage() const { return m_loading; }
    RetryState* failedPage() const { return m_failed; }
    // Shown above kept rows while they are not current.
    QWidget* staleNotice() const { return m_notice; }

signals:
    void retryRequested();
    // Any change of state or count; pages redraw the counts they draw from the list.
    void stateChanged();

private:
    void showPage(QWidget* page);

    QStackedWidget* m_stack = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_empty = nullptr;
    QWidget* m_rowsPage = nullptr;
    QWidget* m_notice = nullptr;
    QLabel* m_noticeText = nullptr;
    RetryState* m_failed = nullptr;
    State m_state = State::Loading;
    std::optional<int> m_count;
    bool m_hasRows = false; // the rows page holds the rows of a good read
    QString m_reason;
};
