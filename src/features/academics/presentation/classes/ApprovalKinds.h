#pragma once

#include "ui/theme/AppIcons.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

struct ApprovalsSummaryModel;

// How the approvals queue draws each kind of pending item, and its filter chips.
namespace approvalkinds {

// The kind of a queued change request, as the backend names it.
inline const QString kChangeRequest = QStringLiteral("change_request");

struct Look {
    QString glyph;
    AppIcons::Style style;
    QColor color;
};

// The icon and colour of a kind; an unknown kind gets a grey information icon.
Look look(const QString& kind);

struct Filter {
    QString label;
    QString value; // "all" or a kind
    QColor color;
};

// The seven filters, in the order their chips show.
const QList<Filter>& filters();
// The count the summary reports for a filter value; none when it is unknown.
std::optional<int> count(const ApprovalsSummaryModel& summary, const QString& value);

} // namespace approvalkinds
