/*
 * Reads form fields and cookies out of raw request bytes, decodes form text to a string, and
 * formats cookie expiry dates, each as a separate function.
 */
#include "reports/WebForm.h"

#include <QList>
#include <QTimeZone>

namespace velmora {

namespace {
// Gives -1 for any character that is not a hexadecimal digit, and that -1 makes the decoder fail.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

std::optional<QString> DecodeFormField(const QByteArray& encoded)
{
    QByteArray out;
    out.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const char c = encoded.at(i);
        if (c == '+') {
            out += ' ';
        } else if (c != '%') {
            out += c;
        } else if (i + 1 < encoded.size() && encoded.at(i + 1) == '%') {
            out += '%';
            ++i;
        } else {
            // A "%" too near the end fails. For example, "a%4" has no second digit, so the result
            // is nothing.
            if (i + 2 >= encoded.size()) return std::nullopt;
            const int hi = hexValue(encoded.at(i + 1));
            const int lo = hexValue(encoded.at(i + 2));
            if (hi < 0 || lo < 0) return std::nullopt;
            out += char(hi * 16 + lo);
            i += 2;
        }
    }
    return QString::fromUtf8(out);
}

std::optional<QByteArray> PostedField(const QByteArray& body, const QByteArray& name)
{
    const QByteArray key = name + '=';
    // The first "name=" in the body is taken, and its value is returned raw, still to be decoded.
    const qsizetype at = body.indexOf(key);
    if (at < 0) return std::nullopt;
    const qsizetype from = at + key.size();
    const qsizetype end = body.indexOf('&', from);
    // For example, "a=1&name=x%20y&b=2" gives "x%20y". With no "&" after the key, the value runs
    // to the end of the body.
    return body.mid(from, end < 0 ? -1 : end - from);
}

std::optional<QByteArray> CookieField(const QByteArray& cookieHeader, const QByteArray& name)
{
    const QByteArray key = name + '=';
    for (const QByteArray& part : cookieHeader.split(';')) {
        const QByteArray p = part.trimmed();
        // Each part is trimmed, so a blank after ";" does not hide the key, and the first match
        // wins.
        if (p.startsWith(key)) return p.mid(key.size());
    }
    return std::nullopt;
}

QString CookieExpiry(const QDateTime& when)
{
    static const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // dayOfWeek runs from 1 for Monday to 7, and month from 1 to 12, hence the minus one on each
    // index.
    const QDateTime utc = when.toUTC();
    const QDate d = utc.date();
    return QStringLiteral("%1, %2-%3-%4 %5 GMT")
        .arg(QLatin1String(days[d.dayOfWeek() - 1]))
        .arg(d.day())
        .arg(QLatin1String(months[d.month() - 1]))
        .arg(d.year())
        .arg(utc.time().toString(QStringLiteral("HH:mm:ss")));
}

} // namespace velmora
