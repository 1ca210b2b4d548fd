#pragma once

#include "core/network/ReadState.h"
#include "features/auth/data/models/Tenant.h"
#include "features/platform/data/models/PlatformTenantItem.h"
#include "ui/widgets/OverlayDialog.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <optional>

class ListStateView;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class ProgressRing;
class TenantReads;

// Every tenant school of the service: the caller's rows at once, then the live list, both held in
// the read of the directory's reader (TenantReads). Typing filters the rows here; Enter, refresh and clear
// ask the server. A failed read keeps the rows it had, marked as not current, and shows no count or empty
// text for what it could not read. A row that is not the session's school switches to it and closes the
// directory.
class TenantsDirectoryDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TenantsDirectoryDialog)

public:
    // The directory takes `reads` over.
    TenantsDirectoryDialog(QWidget* context, TenantReads* reads, QList<PlatformTenantItem> initialTenants);

    // Reads the list from the server with `query` and shows it; keeps the rows when the read fails.
    QCoro::Task<> fetchTenants(QString query = {});

    // The rows of the last good read (or the caller's); empty before one.
    QList<PlatformTenantItem> tenants() const;
    QList<PlatformTenantItem> shownRows() const;
    const ReadState<QList<PlatformTenantItem>>& read() const;
    bool isLoading() const { return read().isReading(); }
    QString searchQuery() const { return m_query; }
    QString subtitleText() const;
    // The empty-list text; empty unless a good read left no row to show.
    QString emptyText() const;
    ListStateView* listState() const { return m_state; }
    bool isActive(const PlatformTenantItem& row) const;

    QLineEdit* searchField() const { return m_search; }
    QToolButton* refreshButton() const { return m_refresh; }
    QToolButton* clearButton() const { return m_clear; }
    // The row widgets as shown; each has a "switchButton" child unless it is the active school.
    QList<QWidget*> rowWidgets() const { return m_rowWidgets; }
    void switchTo(const PlatformTenantItem& row);

private:
    void rebuild();
    QWidget* buildRow(const PlatformTenantItem& row, bool active);

    QPointer<QWidget> m_context;
    TenantReads* m_reads;
    QString m_query;

    QLabel* m_subtitle = nullptr;
    QToolButton* m_refresh = nullptr;
    ProgressRing* m_refreshRing = nullptr;
    QLineEdit* m_search = nullptr;
    QToolButton* m_clear = nullptr;
    ListStateView* m_state = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    QLabel* m_emptyGlyph = nullptr;
    QLabel* m_emptyText = nullptr;
    QList<QWidget*> m_rowWidgets;
};
