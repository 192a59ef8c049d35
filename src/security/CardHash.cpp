/*
 * Joins the three tracks and Base64-encodes their MD5 digest. The 16-byte digest gives 24
 * characters, so the cut to 50 keeps all of it.
 */
#include "security/CardHash.h"

#include <QCryptographicHash>

namespace velmora {

QString CardHash(const CardTracks& card)
{
    const QByteArray data = (card.track1 + card.track2 + card.track3).toLatin1();
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toBase64()).left(50);
}

} // namespace velmora
