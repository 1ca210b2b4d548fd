#pragma once

class OutboxTargets;

// Registers the fee writes the outbox knows: a receipt ("FeeReceipt"), which settles its local
// receipt row, and a payment ("FeePayment"), which has none. Both are sensitive: never replayed
// automatically after the network came back once they were sent.
void addFeeOutboxTargets(OutboxTargets& targets);
