#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QString>

// Prepared rows of the classes page's catalogue, period and term lists, for the directory row
// delegate: a tinted circle with a short text, a title with a small badge, a subtitle and a pill.
class AcademicRowsModel final : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AcademicRowsModel)

public:
    struct Row {
        QString id;
        QString avatarText;
        QColor color;
        QString title;
        QString badge;
        QString subtitle;
        QString pill; // empty: none
        QColor pillColor;
    };

    explicit AcademicRowsModel(QObject* parent = nullptr);

    void setRows(QList<Row> rows);
    const QList<Row>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<Row> m_rows;
};
