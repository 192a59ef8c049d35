// Window placement and grid layout keys, kept in the section of the window that owns them.
// The widget side (RestoreFormPlacement, SaveFormPlacement, grid helpers) is in settings/ui.
#pragma once

#include "settings/BrenloMemIniFile.h"

#include <QList>
#include <QString>

namespace velmora {

struct TFormPlacement
{
    int Left = 0; // 0: keep the designed value
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int WindState = 0; // 0 normal, 1 minimised, 2 maximised
};

TFormPlacement ReadFormPlacement(const TBrenloMemIniFile& ini, const QString& formName);
void WriteFormPlacement(TBrenloMemIniFile& ini, const QString& formName, const TFormPlacement& p);

struct TGridLayout
{
    QString sortField; // empty: not sorted
    bool descending = false;
    QList<int> columnWidths;
};

// Keys "<grid>.SortField", "<grid>.SortOrder" and "<grid>.ColumnWidth.<n>" of the section;
// a missing width keeps the design width given.
TGridLayout ReadGridLayout(const TBrenloMemIniFile& ini, const QString& section, const QString& gridName,
                           const QList<int>& designWidths);
void WriteGridLayout(TBrenloMemIniFile& ini, const QString& section, const QString& gridName,
                     const TGridLayout& layout);

} // namespace velmora
