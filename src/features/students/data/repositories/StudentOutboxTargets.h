#pragma once

class OutboxTargets;

// Registers a student's queued write ("Student") with the outbox: its delivery settles the local
// student row.
void addStudentOutboxTargets(OutboxTargets& targets);
