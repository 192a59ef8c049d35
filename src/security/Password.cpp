#include "security/Password.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <nettle/memops.h>
#include <nettle/pbkdf2.h>

namespace velmora {

namespace {
const QString kPrefix = QStringLiteral("$1$");
constexpr int kSaltBytes = 12;   // 16 characters of Base64
constexpr int kDigestBytes = 21; // 28 characters of Base64
// About 30 ms per check here: slow for a guesser, still quick for a login that tries every
// worker in password-only mode.
constexpr unsigned kIterations = 60000;

QByteArray derive(const QString& plain, const QByteArray& salt)
{
    const QByteArray key = plain.toUtf8();
    QByteArray out(kDigestBytes, '\0');
    pbkdf2_hmac_sha256(size_t(key.size()), reinterpret_cast<const uint8_t*>(key.constData()), kIterations,
                       size_t(salt.size()), reinterpret_cast<const uint8_t*>(salt.constData()),
                       size_t(out.size()), reinterpret_cast<uint8_t*>(out.data()));
    return out;
}

bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size()) return false;
    return memeql_sec(a.constData(), b.constData(), size_t(a.size())) != 0;
}
} // namespace

QString HashPassword(const QString& plain)
{
    QByteArray salt(kSaltBytes, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltBytes / 4);
    return kPrefix + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') +
           QString::fromLatin1(derive(plain, salt).toBase64());
}

bool IsPasswordHash(const QString& stored)
{
    static const QRegularExpression form(QStringLiteral("^\\$1\\$[A-Za-z0-9+/]{16}\\$[A-Za-z0-9+/]{28}$"));
    return form.match(stored).hasMatch();
}

PasswordCheck CheckPassword(const QString& stored, const QString& typed)
{
    if (IsPasswordHash(stored)) {
        const QByteArray salt = QByteArray::fromBase64(stored.mid(3, 16).toLatin1());
        const QByteArray digest = QByteArray::fromBase64(stored.mid(20).toLatin1());
        return {sameBytes(derive(typed, salt), digest), false};
    }
    // Anyone who can write the table can write plain text: only "no password" is taken as it is.
    return {stored.isEmpty() && typed.isEmpty(), false};
}

} // namespace velmora
