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
    // Kept for callers that replace a matched value by its hash; a plain value never matches.
    bool needsRehash = false;
};

// Compares typed with the stored value in constant time. A stored value that is not a hash never
// matches, so that a plain password written into the table by hand is no way in; an empty one
// (NULL reads as empty) is a worker without a password and matches an empty one. Plain values
// left by an older or synchronised database are hashed when it is opened (HashPlainPasswords).
PasswordCheck CheckPassword(const QString& stored, const QString& typed);

} // namespace velmora
