// The item block of bills and tickets: fixed-width columns measured over all items, and the
// per-item row template of "<items>...</items>".
#pragma once

#include "printing/Tags.h"

namespace velmora {

struct ItemColumns
{
    bool prices = false; // price columns are printed
    int q = 0;           // quantity
    int p = 0;           // unit price
    int x = 0;           // tax labels, with the blank before them
    int t = 0;           // quantity x price
    int n = 1;           // item name, at least one character
};

ItemColumns MeasureItemColumns(const TagContext& c);

// The names of the calculated taxes that apply to the line, joined by ",".
QString TaxLabels(const BillLine& line, const BillSnapshot& s);

// The block that replaces "--": category, item, modifier and note lines, then (not in HTML) a
// line of dashes. Lines are joined by CR LF; in HTML they are table rows.
QString FixedItemBlock(const TagContext& c, const TagValues& escaper);

} // namespace velmora
