// Reading, binding and showing the values of hotel rows: text blobs, null timestamps and keys.
#pragma once

#include <QDateTime>
#include <QVariant>

namespace velmora {

// Text of a column, blobs (UTF-8) included; trailing CHAR padding removed.
QString TextOf(const QVariant& v);
// A timestamp column; invalid when null.
QDateTime TimeOf(const QVariant& v);
// A null timestamp parameter for an invalid time.
QVariant NullableTime(const QDateTime& t);
// A null key parameter for 0.
QVariant NullableKey(int key);
// The date-time format of the hotel windows and lists; empty for an invalid time.
QString HotelDateTimeText(const QDateTime& t);

} // namespace velmora
