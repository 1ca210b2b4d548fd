#pragma once

class OutboxTargets;

// Registers a loan or return queued for the server ("LibraryCirculation") with the outbox: its
// delivery settles the local circulation row.
void addLibraryOutboxTargets(OutboxTargets& targets);
