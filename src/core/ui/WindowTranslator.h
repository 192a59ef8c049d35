// Translates a window and its widgets from the current language: the section named after the
// window's class, key "Self" or the widget's object name, else the numbered entry equal to the
// widget's "tag" property. "caption~hint"; tabs and columns take "|"-separated parts.
#pragma once

class QWidget;

namespace velmora {

void TranslateWindow(QWidget* window);
// Every top-level window of the application.
void TranslateAllWindows();

} // namespace velmora
