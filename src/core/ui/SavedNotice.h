// The short word in the main window's status bar that a configuration window's Save went
// through: every such window says it the same way.
#pragma once

class QWidget;

namespace velmora {

// Shows "Saved." for a few seconds in the status bar of the main window that holds from (or
// owns its dialog). Nothing happens without a main window.
void AnnounceSaved(QWidget* from);

} // namespace velmora
