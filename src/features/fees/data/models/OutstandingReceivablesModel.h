#pragma once

#include "core/utils/Money.h"
#include "features/fees/data/models/FeeInvoiceModel.h"

#include <QList>
#include <nlohmann/json.hpp>

// The tenant's outstanding receivables with their aging, as the server computed them.
struct OutstandingReceivablesModel {
    Money totalOutstanding;
    Money totalOverdue;
    qint64 totalInvoicesCount = 0;
    Money aging0To30;
    Money aging31To60;
    Money aging61To90;
    Money agingOver90;
    QList<FeeInvoiceModel> invoices;

    // "invoices" other than a list of objects (or null) fails with JsonFormatError. The empty form
    // is OutstandingReceivablesModel{}.
    static OutstandingReceivablesModel fromJson(const nlohmann::ordered_json& object,
                                                const QDateTime& now = QDateTime::currentDateTime());
};
