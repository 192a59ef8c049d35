// The pieces of a browser request the report server reads: a form field of a posted body, a
// cookie, the decoding of form text, and the expiry date of the cookie it sets.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace velmora {

// Decodes a form field: "+" is a blank, "%XX" a byte in hexadecimal, "%%" a percent sign; the
// bytes are UTF-8. Nothing when a "%" is not followed by two hexadecimal digits.
std::optional<QString> DecodeFormField(const QByteArray& encoded);

// The raw value of field name in a posted body ("a=1&name=value&..."): the text after the first
// "name=" up to the next "&" or the end.
std::optional<QByteArray> PostedField(const QByteArray& body, const QByteArray& name);

// The raw value of cookie name in a Cookie header ("a=1; name=value").
std::optional<QByteArray> CookieField(const QByteArray& cookieHeader, const QByteArray& name);

// "Sun, 3-Jan-2027 14:05:09 GMT": the expiry of a cookie, in Greenwich time.
QString CookieExpiry(const QDateTime& when);

} // namespace velmora
