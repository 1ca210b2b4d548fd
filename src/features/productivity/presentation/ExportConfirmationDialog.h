#pragma once

#include "features/productivity/data/models/ExportModels.h"
#include "ui/widgets/DateRangePicker.h"
#include "ui/widgets/OverlayDialog.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QToolButton;

// Before any export runs: warns that the file holds personal or financial data, lets the user
// pick the format and an optional date range, shows what will be exported, and answers with the
// request, or nothing on "Cancel" or Esc. A click outside does not close it.
class ExportConfirmationDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExportConfirmationDialog)

public:
    static QCoro::Task<std::optional<ExportRequest>> show(QWidget* context, ExportCategory category,
                                                          std::optional<QString> query);
    // Opens the dialog and hands it back (it deletes itself when closed); the answer goes to `answer`.
    static ExportConfirmationDialog* create(QWidget* context, ExportCategory category,
                                            std::optional<QString> query,
                                            std::shared_ptr<std::optional<ExportRequest>> answer);

    // The range picker's bounds.
    static QDate firstSelectableDay() { return QDate(2020, 1, 1); }
    static QDate lastSelectableDay() { return QDate(2035, 1, 1); }

    const std::optional<DateRange>& dateRange() const { return m_range; }

    void selectFormat(ExportFormat format);
    // Opens the range picker with the current range; a chosen range replaces it.
    QCoro::Task<> chooseDateRange();
    void clearDateRange();
    // Answers with the request and closes.
    void confirm();

private:
    ExportConfirmationDialog(QWidget* context, ExportCategory category, std::optional<QString> query,
                             std::shared_ptr<std::optional<ExportRequest>> answer);
    void buildContent(QWidget* content);
    QWidget* buildNotice(QWidget* parent);
    QWidget* buildFormatTiles(QWidget* parent);
    QWidget* buildSummary(QWidget* parent);
    QWidget* buildRangeRow(QWidget* parent);
    QWidget* buildActions(QWidget* parent);
    void refresh();

    ExportCategory m_category;
    std::optional<QString> m_query;
    std::shared_ptr<std::optional<ExportRequest>> m_answer;
    ExportFormat m_format = ExportFormat::csv;
    std::optional<DateRange> m_range;
    QMap<ExportFormat, QToolButton*> m_tiles;
    QLabel* m_rangeValue = nullptr;
    QPushButton* m_rangeButton = nullptr;
    QToolButton* m_clearRange = nullptr;
};
