// Item and category icons: where a picture of another shape is placed on the icon's canvas,
// and the file names under which "Save all icons to files" writes the items' icons.
#pragma once

#include "core/Db.h"

#include <QByteArray>

namespace velmora {

// The canvas a picture of w x h is drawn on before it is scaled to the icon's W x H: as wide
// as the picture when it is at least as wide in proportion as the icon (centred vertically),
// else as high (centred horizontally). Halves round to even.
struct IconCanvas
{
    int width = 0;
    int height = 0;
    int left = 0; // where the picture's top left corner goes
    int top = 0;
};
IconCanvas IconCanvasFor(int w, int h, int iconWidth, int iconHeight);

// The item's name with every character other than ASCII letters, digits, blank, "-" and "_"
// removed.
QString CleanIconName(const QString& name);

struct IconOwner
{
    int itemid = 0;
    QString code;
    QString name;
    QByteArray icon;
};

// The items that have an icon, in key order.
QList<IconOwner> ItemsWithIcons(const Db& db);

// One file name (with ".bmp") per owner, in the same order: the cleaned name; the cleaned code,
// or "item" and the key, when the name cleans to nothing; and " (2)", " (3)", ... after a name
// already given (letter case ignored, as file systems often do).
QStringList IconFileNames(const QList<IconOwner>& owners);

// "All icons have been successfully saved to the folder:\n<folder>"
QString IconsSavedText(const QString& folder);

} // namespace velmora
