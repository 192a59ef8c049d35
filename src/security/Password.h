// Worker passwords are kept as a salted, slow hash (PBKDF2-HMAC-SHA256) that fits the 50
// characters of Worker.pwd: "$1$" + 16 characters of salt + "$" + 28 characters of digest.
#pragma once

#include <QString>

namespace velmora {

// A new hash of plain with a fresh random salt.
QString HashPassword(const QString& plain);

// True when stored has the form HashPassword produces.
bool IsPasswordHash(const QString& stored);

struct PasswordCheck
{
    bool matches = false;
    // The stored value was plain text (an older or synchronised database): it matched and
    // should be replaced by its hash now.
    bool needsRehash = false;
};

// Compares typed with the stored value in constant time. A stored value that is not a hash
// is compared as plain text (NULL reads as empty).
PasswordCheck CheckPassword(const QString& stored, const QString& typed);

} // namespace velmora
