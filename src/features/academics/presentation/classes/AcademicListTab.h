#pragma once

#include "features/academics/presentation/ClassesPage.h"
#include "features/academics/presentation/classes/AcademicRowsModel.h"
#include "ui/widgets/ListStateView.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QSet>
#include <QWidget>

class ActionEmptyState;
class DirectoryRowDelegate;
class QHBoxLayout;
class QListView;
class QPushButton;

// The frame the catalogue, periods and terms tabs share: a heading with a create button, an
// optional tool row, and a list of rows with a delete button, or an empty state.
//
// Only school administrators write these lists: for anyone else the create button is hidden and the
// rows carry no delete button. A delete asks first; "Cancel" sends nothing. A delete the server does
// not confirm shows a red snack bar naming the action and keeps the row; a confirmed one reloads
// the page. A row whose delete is running ignores further clicks.
class AcademicListTab : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AcademicListTab)

public:
    struct Texts {
        QString title;
        QString subtitle;
        QString createLabel;
        QString emptyGlyph;
        QString emptyTitle;
        QString emptyDetail;
        QString deleteToolTip;
        QString failedTitle; // what the failed state says when no rows are kept
    };
    struct DeleteTexts {
        QString question;
        QString text;
        QString failure; // the action, as in "Failed to delete period"
        QString success;
    };

    AcademicListTab(ClassesPage* page, Texts texts, DeleteTexts deleteTexts, bool hasPill);

    ClassesPage* page() const { return m_page; }
    QPushButton* createButton() const { return m_create; }
    const AcademicRowsModel& rows() const { return *m_model; }
    ListStateView* listState() const { return m_listState; }
    // Whether the rows carry their delete button now.
    bool rowsDeletable() const;
    // Whether the signed-in user may create and delete here.
    bool canWrite() const;
    // Rebuilds the rows from the page state.
    void refresh();
    // What the delete button of `row` does.
    QCoro::Task<> removeRow(int row);

protected:
    // The list's read, which the rows are built from.
    template <typename List> void follow(const ReadState<List>* read) {
        m_listState->follow(read, [this] { return m_model->rowCount(); });
    }
    QHBoxLayout* toolRow() const { return m_toolRow; }
    virtual QList<AcademicRowsModel::Row> buildRows() const = 0;
    virtual void openCreateDialog() = 0;
    // Sends the delete; true when the server confirmed it. May throw on transport failures.
    virtual QCoro::Task<bool> sendDelete(QString id) = 0;

private:
    ClassesPage* m_page;
    DeleteTexts m_deleteTexts;
    AcademicRowsModel* m_model = nullptr;
    DirectoryRowDelegate* m_writable = nullptr;
    DirectoryRowDelegate* m_readOnly = nullptr;
    QPushButton* m_create = nullptr;
    QHBoxLayout* m_toolRow = nullptr;
    ListStateView* m_listState = nullptr;
    ActionEmptyState* m_empty = nullptr;
    QListView* m_list = nullptr;
    QSet<QString> m_deleting;
};
