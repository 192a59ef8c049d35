// Translates a window and its widgets from the current language: the section named after the
// window's class, key "Self" or the widget's object name, else the numbered entry equal to the
// widget's "tag" property. "caption~hint"; tabs and columns take "|"-separated parts.
#pragma once

#include <QHash>
#include <QString>

class QWidget;

namespace velmora {

void TranslateWindow(QWidget* window);
// Every top-level window of the application.
void TranslateAllWindows();

// After a change of language: every caption, title, column, tab, menu and entry of every window
// that shows one of `before` (the numbered texts as the earlier language showed them,
// ShownTexts) shows that text in the language loaded now.
void RetranslateShownTexts(const QHash<QString, int>& before);

} // namespace velmora
