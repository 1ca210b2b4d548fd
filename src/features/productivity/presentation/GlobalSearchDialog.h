#pragma once

#include "features/productivity/services/GlobalSearchCoordinator.h"
#include "ui/widgets/OverlayDialog.h"

#include <QCoro/QCoroTask>
#include <chrono>
#include <optional>

class Debouncer;
class GlobalSearchHitModel;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class ListStateView;
class QToolButton;
class RecordSearchReads;

// The keyboard-first search over the school's records: hits of GlobalSearchCoordinator appear as
// the user types, the arrows move a highlight, Enter or a click opens the hit's module. Its reader
// (RecordSearchReads) runs the searches: only the newest lands, and a new text drops the hits of the
// last.
class GlobalSearchDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GlobalSearchDialog)

public:
    static constexpr std::chrono::milliseconds typingPause{250};

    // Opens the dialog over `context`'s window and completes when it closes. The dialog takes `reads`
    // over.
    static QCoro::Task<> show(QWidget* context, RecordSearchReads* reads);
    // Opens the dialog and hands it back; it deletes itself when closed. Tests pass a short pause.
    static GlobalSearchDialog* open(QWidget* context, RecordSearchReads* reads,
                                    std::chrono::milliseconds pause = typingPause);

    // Read back by tests.
    QLineEdit* searchField() const { return m_field; }
    QToolButton* clearButton() const { return m_clear; }
    QList<QPushButton*> chips() const { return m_chips; }
    std::optional<SearchCategory> filter() const { return m_filter; }
    GlobalSearchHitModel* hits() const { return m_hits; }
    QListView* hitList() const { return m_list; }
    bool isLoading() const;
    QWidget* currentBody() const;
    QLabel* noMatchLabel() const { return m_noMatch; }
    QWidget* helpBody() const { return m_help; }
    ListStateView* listState() const { return m_body; }
    QString countText() const;

    // Runs a search with the field's text now.
    QCoro::Task<> searchNow();
    void setFilter(std::optional<SearchCategory> category);

signals:
    void searchFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GlobalSearchDialog(QWidget* context, RecordSearchReads* reads, std::chrono::milliseconds pause);
    QWidget* buildSearchRow();
    QWidget* buildChips();
    QWidget* buildBody();
    QWidget* buildFooter();
    void onTextEdited();
    void choose(int row);
    void render();

    RecordSearchReads* m_reads;
    Debouncer* m_debouncer = nullptr;
    std::optional<SearchCategory> m_filter;

    QLineEdit* m_field = nullptr;
    QToolButton* m_clear = nullptr;
    QLabel* m_escBadge = nullptr;
    QList<QPushButton*> m_chips;
    ListStateView* m_body = nullptr;
    QLabel* m_noMatch = nullptr;
    QWidget* m_noMatchBody = nullptr;
    QWidget* m_help = nullptr;
    GlobalSearchHitModel* m_hits = nullptr;
    QListView* m_list = nullptr;
    QLabel* m_count = nullptr;
};
