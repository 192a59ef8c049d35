// The help pages: HTML files in the folder "Help" beside the program, opened in the desktop's
// browser. A Help button exists only where its page does.
#pragma once

#include <QString>

class QAbstractButton;

namespace velmora {

QString HelpPagePath(const QString& topic);
bool HasHelpPage(const QString& topic);
// Opens the page; says so through the prompter when it cannot.
void ShowHelpPage(const QString& topic);
// Shows the button when the setting asks for Help buttons and the page is installed, and
// makes it open the page.
void SetUpHelpButton(QAbstractButton* button, const QString& topic, bool showHelpButtons);

} // namespace velmora
