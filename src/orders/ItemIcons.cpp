/*
 * Works out where a picture goes on an icon's canvas, and builds the file names for exporting item
 * icons. IconCanvasFor keeps the icon's proportions by giving the canvas one side of the picture
 * and deriving the other in integer arithmetic, halves rounded to even. ItemsWithIcons reads the
 * items that have an icon, and IconFileNames turns them, in the same order, into distinct .bmp
 * names made with CleanIconName.
 */
#include "orders/ItemIcons.h"

#include "core/Translation.h"

#include <QSet>

namespace velmora {

namespace {
const QString kWithIcons = QStringLiteral(
    "select itemid, code, name, largeicon from Item where largeicon is not null order by itemid");

// num / den rounded to the nearest whole number, halves to even (num, den > 0).
int roundHalfEven(long long num, long long den)
{
    // r2 is twice the remainder, so comparing it with den says whether the fraction is above, at
    // or below one half without floating point. Example: 7/2 gives q 3 and r2 2 equal to den with
    // q odd, so 4; 5/2 gives q 2, which stays 2.
    long long q = num / den;
    const long long r2 = 2 * (num % den);
    if (r2 > den || (r2 == den && q % 2 == 1)) ++q;
    return int(q);
}
} // namespace

IconCanvas IconCanvasFor(int w, int h, int iconWidth, int iconHeight)
{
    IconCanvas c;
    // A zero or negative size gives a canvas of all zeros.
    if (w <= 0 || h <= 0 || iconWidth <= 0 || iconHeight <= 0) return c;
    // w / h >= W / H, compared without division.
    if (static_cast<long long>(w) * iconHeight >= static_cast<long long>(iconWidth) * h) {
        c.width = w;
        // Example: a 200 x 100 picture for a 64 x 48 icon: 9600 is at least 6400, so the canvas is
        // 200 wide and 200*48/64 = 150 high, and the picture goes (150-100)/2 = 25 down.
        c.height = roundHalfEven(static_cast<long long>(w) * iconHeight, iconWidth);
        c.top = c.height >= h ? roundHalfEven(c.height - h, 2) : 0;
    } else {
        c.width = roundHalfEven(static_cast<long long>(iconWidth) * h, iconHeight);
        c.height = h;
        c.left = c.width >= w ? roundHalfEven(c.width - w, 2) : 0;
    }
    return c;
}

QString CleanIconName(const QString& name)
{
    QString out;
    // Only ASCII is kept, so accented letters and any other Unicode characters are dropped.
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == ' ' ||
            u == '-' || u == '_')
            out += c;
    }
    return out;
}

QList<IconOwner> ItemsWithIcons(const Db& db)
{
    QList<IconOwner> out;
    db.forEach(kWithIcons, {}, [&](const QSqlRecord& r) {
        const QByteArray icon = r.value(3).toByteArray();
        // An icon that reads back empty is skipped too, though the query leaves out only nulls.
        if (!icon.isEmpty())
            out << IconOwner{r.value(0).toInt(), r.value(1).toString(), r.value(2).toString(), icon};
    });
    return out;
}

QStringList IconFileNames(const QList<IconOwner>& owners)
{
    QStringList names;
    QSet<QString> taken;
    for (const IconOwner& o : owners) {
        // Fallbacks in order: cleaned name, cleaned code, then "item" and the key.
        QString base = CleanIconName(o.name).trimmed();
        if (base.isEmpty()) base = CleanIconName(o.code).trimmed();
        if (base.isEmpty()) base = QStringLiteral("item ") + QString::number(o.itemid);
        QString name = base;
        // Lower-cased names are compared, so "Tea" then "tea" give "Tea.bmp" and "tea (2).bmp".
        for (int n = 2; taken.contains(name.toLower()); ++n)
            name = base + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
        taken.insert(name.toLower());
        names << name + QStringLiteral(".bmp");
    }
    return names;
}

QString IconsSavedText(const QString& folder)
{
    return Translate(13400, QStringLiteral("All icons have been successfully saved to the folder")) +
           QStringLiteral(":\n") + folder;
}

} // namespace velmora
