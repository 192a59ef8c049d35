// Finding a sale item: the item-code field's text, scanned barcodes (with weight, quantity or
// price carried in their last digits) and the search patterns shared with the item chooser.
#pragma once

#include "core/Db.h"
#include "orders/OrderSettings.h"

#include <optional>

namespace velmora {

// " and itemid in (...) " for the sales location when sales locations are used; empty otherwise.
QString SalesLocationFilter(const OrderEngineSettings& s, int salesLocationId);

// A LIKE pattern matching text anywhere, lower-cased, with "\", "%" and "_" escaped
// (use with ESCAPE '\').
QString ContainsPattern(const QString& text);
// The SQL type a pattern parameter is cast to: without the cast the server types the parameter
// after the column it is compared with, and a longer pattern fails with "string right
// truncation". A pattern longer than this matches no column of ours.
constexpr int ContainsPatternWidth = 8191;

// The item-code field: [+|-][count*]code.
struct ItemCodeText
{
    bool remove = false;
    std::optional<int> count; // set when "count*" was typed; a count that is no number gives 1
    QString code;
};
ItemCodeText ParseItemCode(const QString& text);

// Items whose code or barcode is the text (and, with searchByName, whose name contains it),
// available for sale at the sales location, in key order.
QList<int> FindSaleItems(Db& db, const OrderEngineSettings& s, int salesLocationId, const QString& code,
                         bool searchByName);
// The first line of the order whose item has the code or barcode: (itemid, menuitemid).
std::optional<std::pair<int, int>> FindOrderLineByCode(Db& db, int orderid, const QString& code);

struct BarcodeHit
{
    bool found = false;
    int itemid = 0;
    double qty = -1; // -1: the barcode carries no quantity
    double price = 0;
    QString refusal; // set when the item was found but the barcode's value cannot be used
};

// The value part of an embedded-value barcode read against the item's price.
struct EmbeddedValue
{
    double qty = 0;
    double price = 0;
    QString refusal;
};
EmbeddedValue DecodeEmbeddedBarcode(const QString& barcode, double itemPrice, const OrderEngineSettings& s);

// Looks up a scanned barcode of the full length: the item's own barcode, or an embedded-value
// barcode whose first digits are the item's barcode.
BarcodeHit LookupBarcode(Db& db, const OrderEngineSettings& s, int salesLocationId, const QString& barcode);
// A barcode of another length, matched exactly: (itemid, price).
std::optional<std::pair<int, double>> LookupExactBarcode(Db& db, const OrderEngineSettings& s,
                                                         int salesLocationId, const QString& barcode);

// True when the text is all digits and of the full barcode length.
bool IsFullLengthBarcode(const QString& text, const OrderEngineSettings& s);
// True when the text is a variable-length barcode to look up exactly.
bool IsVariableLengthBarcode(const QString& text, const OrderEngineSettings& s);

} // namespace velmora
