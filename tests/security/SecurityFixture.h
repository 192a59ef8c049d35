// Workers and roles the security tests log in with.
#pragma once

#include "core/Db.h"
#include "security/CardHash.h"
#include "security/Password.h"

namespace velmora::test {

// Built once on first call and returned by reference; its CardHash is stored as the admin's
// msrdata, so a test swiping this same card finds that worker.
inline const CardTracks& AdminCard()
{
    static const CardTracks c{QStringLiteral("%B6011^ADMIN/A^29?"), QStringLiteral(";6011=29?"), QString()};
    return c;
}

struct SecurityFixture
{
    int waiterRole = 0;
    // Each holds the workerid returned by the matching insert below.
    int admin = 0, maria = 0, peter = 0, twin1 = 0, twin2 = 0;

    explicit SecurityFixture(const Db& db)
    {
        // Builds one worker row from a ready-made list of nine SQL values and returns the new
        // workerid from the returning clause.
        auto worker = [&db](const QString& values) {
            return db.insertReturning(
                QStringLiteral("insert into worker (login, pwd, isadmin, iscashier, isinvclerk, "
                               "ispurchman, secroleid, barcode, msrdata) values (") +
                values + QStringLiteral(") returning workerid"));
        };
        // Under ParseRights the text '12' grants right 12 alone.
        waiterRole = db.insertReturning(QStringLiteral(
            "insert into secrole (name, paramvalues) values ('Waiter', '12') returning secroleid"));
        admin = worker(QStringLiteral("'admin', '%1', '1', '0', '1', '1', NULL, 'B-100', '%2'")
                           .arg(HashPassword(QStringLiteral("admin")), CardHash(AdminCard())));
        maria = worker(QStringLiteral("'maria', '%1', '0', '1', '0', '0', %2, NULL, NULL")
                           .arg(HashPassword(QStringLiteral("1111")))
                           .arg(waiterRole));
        // peter's secroleid 999 is not the role inserted above.
        peter = worker(QStringLiteral("'peter', '%1', '0', '0', '0', '0', 999, '', NULL")
                           .arg(HashPassword(QStringLiteral("4444"))));
        // twin1 and twin2 both hash the same password, 7777.
        twin1 = worker(QStringLiteral("'twin1', '%1', '0', '0', '0', '0', NULL, NULL, NULL")
                           .arg(HashPassword(QStringLiteral("7777"))));
        twin2 = worker(QStringLiteral("'twin2', '%1', '0', '0', '0', '0', NULL, NULL, NULL")
                           .arg(HashPassword(QStringLiteral("7777"))));
    }
};

} // namespace velmora::test
