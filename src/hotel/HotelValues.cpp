#include "hotel/HotelValues.h"

#include "hotel/HotelDays.h"

#include <QLocale>

namespace velmora {

QString TextOf(const QVariant& v)
{
    if (v.isNull()) return {};
    QString s = v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

QDateTime TimeOf(const QVariant& v)
{
    return v.isNull() ? QDateTime() : v.toDateTime();
}

QVariant NullableTime(const QDateTime& t)
{
    return HasWallTime(t) ? QVariant(t) : QVariant(QMetaType(QMetaType::QDateTime));
}

QVariant NullableKey(int key)
{
    return key != 0 ? QVariant(key) : QVariant(QMetaType(QMetaType::Int));
}

QString HotelDateTimeText(const QDateTime& t)
{
    if (!HasWallTime(t)) return {};
    // The same date and time in a zone without gaps: a time in a daylight-saving gap shows as stored.
    const QLocale locale;
    return locale.toString(QDateTime(t.date(), t.time(), Qt::UTC),
                           locale.dateTimeFormat(QLocale::ShortFormat));
}

} // namespace velmora
