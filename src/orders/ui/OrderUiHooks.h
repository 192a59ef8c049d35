// What the order dialogs need from the main window, set by the shell.
#pragma once

#include <functional>

class QLineEdit;

namespace velmora {

// Opens the on-screen keyboard for a field (touch use); nothing when unset.
void SetOnScreenKeyboardHook(std::function<void(QLineEdit*)> hook);
void ShowOnScreenKeyboardFor(QLineEdit* field);

} // namespace velmora
