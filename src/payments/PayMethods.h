// Payment methods (PayOption) and the media types they may take (MediaT): the records behind the
// Payment Methods window and the method buttons of the payment window.
#pragma once

#include "core/Db.h"

#include <QList>
#include <QString>

namespace velmora {

struct PayOptionRecord
{
    int payoptionid = 0; // 0: not saved yet
    QString name;
    QString note;
    int mediatype = 0;
    bool countmedia = false;
    QString fiscname;
    QString depaccount;
};

// Every method in key order.
QList<PayOptionRecord> LoadPayOptions(Db& db);
// A new method with the table's defaults (media type 0, not counted).
PayOptionRecord NewPayOption();
// Refusal text, or empty when the method may be saved.
QString CheckPayOption(const PayOptionRecord& rec);
// Inserts or updates; returns the key. Check first.
int SavePayOption(Db& db, const PayOptionRecord& rec);
void DeletePayOption(Db& db, int payoptionid);
// The question asked before deleting: Delete payment method "name"?
QString DeletePayOptionQuestion(const QString& name);

// The media types that may be chosen, in the order of MediaT.
QList<int> LoadMediaTypes(Db& db);

// The methods offered by the payment window: the conditions leave out Account, Loyalty Points and
// Gift Card where they do not apply.
struct MethodFilter
{
    bool hasClient = false;
    bool deposit = false;
    bool useClientAccounts = true;
    bool useLoyaltyPoints = false;
    bool useGiftCards = true;
};
QString PayMethodQuery(const MethodFilter& f);
QList<PayOptionRecord> LoadOfferedMethods(Db& db, const MethodFilter& f);
// The media type of a method (none when the method is gone).
std::optional<int> PayOptionMediaType(Db& db, int payoptionid);

} // namespace velmora
