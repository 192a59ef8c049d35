/*
 * Moves window placement and data-grid layout between the settings store and plain structs: each
 * Read function takes a store and a section and fills a struct, and its Write partner puts the
 * same keys back. Placement keys sit in the section named after the form. Grid keys share the
 * caller's section and are told apart by a "<grid>." prefix, so one window can keep several grids.
 */
#include "settings/FormPlacement.h"

namespace velmora {

// Each of the five keys falls back to 0 when it is missing.
TFormPlacement ReadFormPlacement(const TBrenloMemIniFile& ini, const QString& formName)
{
    TFormPlacement p;
    p.Left = ini.readInteger(formName, QStringLiteral("Left"), 0);
    p.Top = ini.readInteger(formName, QStringLiteral("Top"), 0);
    p.Width = ini.readInteger(formName, QStringLiteral("Width"), 0);
    p.Height = ini.readInteger(formName, QStringLiteral("Height"), 0);
    p.WindState = ini.readInteger(formName, QStringLiteral("WindState"), 0);
    return p;
}

void WriteFormPlacement(TBrenloMemIniFile& ini, const QString& formName, const TFormPlacement& p)
{
    ini.writeInteger(formName, QStringLiteral("Left"), p.Left);
    ini.writeInteger(formName, QStringLiteral("Top"), p.Top);
    ini.writeInteger(formName, QStringLiteral("Width"), p.Width);
    ini.writeInteger(formName, QStringLiteral("Height"), p.Height);
    ini.writeInteger(formName, QStringLiteral("WindState"), p.WindState);
}

TGridLayout ReadGridLayout(const TBrenloMemIniFile& ini, const QString& section, const QString& gridName,
                           const QList<int>& designWidths)
{
    const QString prefix = gridName + QLatin1Char('.');
    TGridLayout g;
    g.sortField = ini.readString(section, prefix + QStringLiteral("SortField"), QString());
    // Only "desc", after trimming and lowering, sorts descending: " DESC " does, while
    // "descending" or a missing key gives ascending.
    g.descending = ini.readString(section, prefix + QStringLiteral("SortOrder"), QStringLiteral("asc"))
                       .trimmed()
                       .toLower() == QStringLiteral("desc");
    // Widths are read only for the indices of the design list, so with three design widths a
    // stored "ColumnWidth.3" is ignored.
    for (int i = 0; i < designWidths.size(); ++i)
        g.columnWidths << ini.readInteger(section, prefix + QStringLiteral("ColumnWidth.%1").arg(i),
                                          designWidths[i]);
    return g;
}

void WriteGridLayout(TBrenloMemIniFile& ini, const QString& section, const QString& gridName,
                     const TGridLayout& layout)
{
    const QString prefix = gridName + QLatin1Char('.');
    ini.writeString(section, prefix + QStringLiteral("SortField"), layout.sortField);
    ini.writeString(section, prefix + QStringLiteral("SortOrder"),
                    layout.descending ? QStringLiteral("desc") : QStringLiteral("asc"));
    for (int i = 0; i < layout.columnWidths.size(); ++i)
        ini.writeInteger(section, prefix + QStringLiteral("ColumnWidth.%1").arg(i), layout.columnWidths[i]);
}

} // namespace velmora
