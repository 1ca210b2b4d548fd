#pragma once

#include <QCoro/QCoroTask>

class ServiceLocator;

// Puts the stored server address into effect at start: a loopback address is replaced by the
// cloud API root, any other is sanitised; either is stored back and applied to the shared client.
// Does nothing without a stored address; every error is swallowed so start-up goes on (a keyring
// that keeps the address locked is logged as such).
QCoro::Task<> applyStoredServerAddress(ServiceLocator& locator);

// The ordered start sequence after the locator is filled: theme, server address, session check,
// window, root object; once the window's first frame is drawn, the network link watch and the tray,
// and a little later the updater. Runs on the event loop; main() starts it and enters exec().
QCoro::Task<> runStartSequence();

// Shows the main window (from the tray, or minimised), raises and activates it: a later start of
// the application asked for it. Does nothing before the window is built; it is shown then anyway.
void bringMainWindowForward();
