// The start-up sequence of the program and the places where subsystems plug in.
#pragma once

#include <functional>

namespace velmora {

class TfrmMain;
class TfrmDM;

struct StartupHooks
{
    // While the main window is created (devices, translation, settings, peripherals).
    std::function<void(TfrmMain&)> buildMainWindow;
    // Returns false when the settings file is damaged: termination is requested.
    std::function<bool()> loadSettings;
    // The login: opens the database, checks its version, identifies the worker and registers
    // the workstation. False when it failed or was cancelled.
    std::function<bool(TfrmMain&, TfrmDM&)> runLogin;
    // After a successful login: the clock-in question of the shifts.
    std::function<void(TfrmMain&, TfrmDM&)> afterLogin;
    std::function<void(TfrmMain&, TfrmDM&)> applyRights;
    std::function<void(TfrmDM&)> createHotelDataModule;
    // Only after a successful login: order screen, orders list, stays, room cleaning, dialogs.
    std::function<void(TfrmMain&, TfrmDM&)> createWorkWindows;
    std::function<void(TfrmMain&)> onFirstShow;
    // At shutdown, after the connection closed: release devices, write the settings.
    std::function<void()> shutdown;
};

StartupHooks& Hooks();

// Runs the sequence; returns the process exit code.
int RunVelmora(int argc, char** argv);

} // namespace velmora
