#pragma once

// How long a test waits for something it needs before it fails. A loaded two-core machine running
// the sanitized build can take tens of seconds for what takes milliseconds at rest; a wait ends
// as soon as its condition holds, so a generous bound costs nothing when all is well.
constexpr int kLoadedMachineWaitMs = 60'000;
