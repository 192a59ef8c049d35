/*
 * Maps a help topic to an HTML file in the Help folder under the program folder and opens it
 * through the desktop's URL handler. SetUpHelpButton stores the topic on the button as a property
 * and connects the click only once. Calling it again with a new topic only changes the property
 * and the visibility.
 */
#include "core/ui/HelpPages.h"

#include "core/AppValues.h"
#include "core/Prompter.h"
#include "core/Translation.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace velmora {

QString HelpPagePath(const QString& topic)
{
    // No separator is added, so "Items" gives AppDir() + "Help/Items.html". The path is right only
    // when AppDir() ends in one.
    return AppDir() + QStringLiteral("Help/") + topic + QStringLiteral(".html");
}

bool HasHelpPage(const QString& topic)
{
    return QFileInfo::exists(HelpPagePath(topic));
}

void ShowHelpPage(const QString& topic)
{
    const QString file = HelpPagePath(topic);
    // A missing page is reported as information and a page that cannot be opened as an error, both
    // naming the file.
    if (!QFileInfo::exists(file)) {
        AppPrompter().information(
            Translate(8121, QStringLiteral("The help file is not installed: %1")).arg(file));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        AppPrompter().error(
            Translate(8680, QStringLiteral("No web browser could open the help page %1.")).arg(file));
}

void SetUpHelpButton(QAbstractButton* button, const QString& topic, bool showHelpButtons)
{
    if (!button) return;
    button->setVisible(showHelpButtons && HasHelpPage(topic));
    // The topic property is not yet set only on the first call, so the click is connected once.
    // The lambda reads the topic when clicked, so later calls redirect it.
    if (!button->property("helpTopic").isValid())
        QObject::connect(button, &QAbstractButton::clicked, button,
                         [button] { ShowHelpPage(button->property("helpTopic").toString()); });
    button->setProperty("helpTopic", topic);
}

} // namespace velmora
