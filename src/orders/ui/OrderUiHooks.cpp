/*
 * Holds one process-wide keyboard hook in a function-local static; setting it replaces the
 * previous hook.
 */
#include "orders/ui/OrderUiHooks.h"

namespace velmora {

namespace {
std::function<void(QLineEdit*)>& keyboardHook()
{
    static std::function<void(QLineEdit*)> hook;
    return hook;
}
} // namespace

void SetOnScreenKeyboardHook(std::function<void(QLineEdit*)> hook)
{
    keyboardHook() = std::move(hook);
}

void ShowOnScreenKeyboardFor(QLineEdit* field)
{
    if (keyboardHook()) keyboardHook()(field);
}

} // namespace velmora
