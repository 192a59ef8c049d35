// The digest a swiped card is stored and found by (Worker.msrdata).
#pragma once

#include <QString>

namespace velmora {

struct CardTracks
{
    QString track1;
    QString track2;
    QString track3;
};

// MD5 of the three track texts joined without separator, as Base64, cut to 50 characters.
QString CardHash(const CardTracks& card);

} // namespace velmora
