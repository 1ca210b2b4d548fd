#pragma once

#include "features/fees/data/models/InvoiceStatus.h"
#include "features/fees/presentation/FeeRowContent.h"
#include "ui/theme/StatusTone.h"

#include <QColor>
#include <QDateTime>
#include <QString>

class QWidget;

// Colours, texts and small widgets that the fees page's tabs and dialogs share.
namespace feesparts {

inline const QColor kAccent{0x0F, 0x62, 0xFE};
inline const QColor kGreen{0x43, 0xA0, 0x47};
inline const QColor kRed{0xE5, 0x39, 0x35};
inline const QColor kDarkGreen{0x2E, 0x7D, 0x32};
inline const QColor kDarkRed{0xC6, 0x28, 0x28};
inline const QColor kGrey{0x75, 0x75, 0x75};

// The colour of an invoice status: its chip, its row icon and the tint behind that icon, the same
// for a status word wherever it shows.
StatusTone statusTone(InvoiceStatus status);
// A row's chip in the tone of a status word.
FeeRowContent::Chip statusChip(const QString& text, const StatusTone& tone);
// A day as every screen writes one (05-Mar-2025).
QString dateText(const QDateTime& value);
// "Period: <start> to <end>" in the screens' day form (a text the server sent that is no date shows
// as sent), with only the end that the report names; empty when it names neither.
QString periodText(const QString& start, const QString& end);

// A label at the left (grey, 12) and a value at the right (12, semi-bold). The value label is
// named "value:" + the label, so tests find it.
QWidget* profileRow(const QString& label, const QString& value, QWidget* parent);

} // namespace feesparts
