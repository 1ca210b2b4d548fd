/*
 * Adds one named target to the outbox, whose settle function is the shared row template
 * instantiated for the circulation table.
 */
#include "features/library/data/repositories/LibraryOutboxTargets.h"

#include "core/storage/database/LibraryCirculationTable.h"
#include "core/sync/OutboxTargets.h"

void addLibraryOutboxTargets(OutboxTargets& targets) {
    OutboxTarget circulation;
    circulation.name = QStringLiteral("LibraryCirculation");
    circulation.settle = OutboxLocalRows::settleEntityRow<LibraryCirculationTableCompanion>;
    targets.add(std::move(circulation));
}
