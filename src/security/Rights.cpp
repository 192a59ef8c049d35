/*
 * Converts between a role's rights text and WorkerRightsSet, and supplies the role editor's order
 * and captions. RightsText writes the granted numbers in ascending order, and ParseRights finds
 * each number as an exact item. So the set {2, 12} becomes "2;12" and parses back to the same set.
 * A NULL value gives DefaultRights instead.
 */
#include "security/Rights.h"

#include "core/Translation.h"

#include <QStringList>

namespace velmora {

WorkerRightsSet DefaultRights()
{
    WorkerRightsSet r;
    // Eighteen rights are granted; 0 to 3, 9, 10, 13 to 16, 27 and 28 are left out.
    for (int n : {4, 5, 6, 7, 8, 11, 12, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 29})
        r.set(n);
    return r;
}

WorkerRightsSet ParseRights(const QVariant& rightsText)
{
    if (rightsText.isNull()) return DefaultRights();
    WorkerRightsSet r;
    // Items are trimmed before matching, so " 4; 5 " grants 4 and 5, while "04" and any number
    // from 30 up grant nothing.
    QStringList items = rightsText.toString().split(QLatin1Char(';'));
    for (QString& i : items)
        i = i.trimmed();
    for (int n = 0; n < RightCount; ++n)
        r.set(n, items.contains(QString::number(n)));
    return r;
}

QString RightsText(const WorkerRightsSet& rights)
{
    QStringList items;
    for (int n = 0; n < RightCount; ++n)
        if (rights.has(n)) items << QString::number(n);
    return items.join(QLatin1Char(';'));
}

const QList<int>& RoleEditorOrder()
{
    // Holds 28 numbers, each once; only 9 and 10 are absent.
    static const QList<int> order{0, 1, 2, 11, 16, 12, 28, 23, 27, 24, 3,  29, 18, 4,
                                  5, 6, 7, 19, 20, 22, 21, 8,  13, 14, 15, 25, 26, 17};
    return order;
}

QString RightCaption(int n)
{
    static const char* const captions[RightCount] = {
        "Create workers",
        "Set Admin attribute to worker",
        "View reports",
        "Show Delete Order button",
        "Show Split Order button",
        "Show Divide Order button",
        "Show Transfer Order button",
        "Show Choose Commission button",
        "Show Delete button for Stays",
        "Show New Quote button",
        "Show Quotes button",
        "Show New Order button",
        "Show Orders button",
        "Show Delete Deposit button",
        "Show Print Client Form button",
        "Show Items window",
        "Show Open Order button",
        "Show New button on Gift Cards window",
        "Show Print Bill button for closed orders",
        "Show Discount field",
        "Show Reservations and Stays windows",
        "Show Room Cleaning window",
        "Show hotel configuration windows",
        "Show Clients button",
        "Show Shifts button",
        "Show Notes window",
        "Show Tasks window",
        "Disable Clients editing",
        "Show Transfer to Worker button",
        "Show Refund Order button",
    };
    // A number outside 0 to 29 gives an empty text; otherwise, for example, n = 5 uses entry 8205.
    if (n < 0 || n >= RightCount) return {};
    // Two captions have long-standing entries of the translation table; the rest are numbered
    // in this window's own range.
    const int entry = n == 3 ? 497 : n == 19 ? 237 : 8200 + n;
    return Translate(entry, QString::fromLatin1(captions[n]));
}

} // namespace velmora
