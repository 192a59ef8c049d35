/*
 * Checks the rights text format, the default rights, the role editor's order and captions, and the
 * card and password hashes. ParseRights turns semicolon-separated numbers into a WorkerRightsSet
 * and RightsText writes one back in ascending order; granted lists a set's members from 0 up to
 * RightCount so sets compare as plain lists.
 */
#include "security/CardHash.h"
#include "security/Password.h"
#include "security/Rights.h"
#include "support/TestMain.h"

#include <QCryptographicHash>

using namespace velmora;

namespace {
QList<int> granted(const WorkerRightsSet& r)
{
    QList<int> out;
    for (int n = 0; n < RightCount; ++n)
        if (r.has(n)) out << n;
    return out;
}
} // namespace

class TstRights : public QObject
{
    Q_OBJECT
private slots:
    void parseRights_data()
    {
        QTest::addColumn<QVariant>("text");
        QTest::addColumn<QList<int>>("expected");
        const QList<int> defaults{4, 5, 6, 7, 8, 11, 12, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 29};
        // A NULL value gives the default set, while an empty but non-null string grants nothing.
        QTest::newRow("NULL gives the default set") << QVariant() << defaults;
        // Items are whole numbers, so 12 is right 12 alone.
        QTest::newRow("12 grants neither 1 nor 2") << QVariant(QStringLiteral("12")) << QList<int>{12};
        QTest::newRow("items in any order")
            << QVariant(QStringLiteral("24;2;11;12")) << QList<int>{2, 11, 12, 24};
        QTest::newRow("empty text grants nothing") << QVariant(QString(QLatin1String(""))) << QList<int>{};
        // 30 and -1 fall outside the accepted range 0 to 29; x and empty items are dropped.
        QTest::newRow("out of range and junk ignored")
            << QVariant(QStringLiteral("30;-1;x;0;29;;")) << QList<int>{0, 29};
        QTest::newRow("blanks around items") << QVariant(QStringLiteral(" 3 ; 28")) << QList<int>{3, 28};
    }
    void parseRights()
    {
        QFETCH(QVariant, text);
        QFETCH(QList<int>, expected);
        QCOMPARE(granted(ParseRights(text)), expected);
    }

    void defaultSetExcludesTheManagersRights()
    {
        const WorkerRightsSet d = DefaultRights();
        QVERIFY(d.has(Right::ReservationsAndStays));
        for (int n : {0, 1, 2, 3, 13, 14, 15, 16, 27, 28})
            QVERIFY2(!d.has(n), qPrintable(QString::number(n)));
    }

    void rightsTextIsAscendingAndRoundTrips()
    {
        WorkerRightsSet r;
        for (int n : {24, 2, 12, 11})
            r.set(n);
        // Insertion order 24, 2, 12, 11 comes out sorted; an empty set gives a null string.
        QCOMPARE(RightsText(r), QStringLiteral("2;11;12;24"));
        QCOMPARE(ParseRights(RightsText(r)), r);
        QCOMPARE(RightsText(WorkerRightsSet{}), QString());
    }

    void roleEditorListsEveryRightButQuotes()
    {
        QList<int> order = RoleEditorOrder();
        // The editor starts with 0, 1, 2, 11, 16; sorted, it holds every right except 9 and 10.
        QCOMPARE(order.mid(0, 5), (QList<int>{0, 1, 2, 11, 16}));
        std::sort(order.begin(), order.end());
        QList<int> expected;
        for (int n = 0; n < RightCount; ++n)
            if (n != 9 && n != 10) expected << n;
        QCOMPARE(order, expected);
        QCOMPARE(RightCaption(3), QStringLiteral("Show Delete Order button"));
        QCOMPARE(RightCaption(28), QStringLiteral("Show Transfer to Worker button"));
    }

    void cardHashIsBase64OfMd5OfTheJoinedTracks()
    {
        const CardTracks card{QStringLiteral("%B4111^DOE/J^25"), QStringLiteral(";4111=25?"), QString()};
        // The expected hash is MD5 over track 1 followed by track 2, the empty third track adding
        // nothing, in Base64: 16 bytes give 24 characters, within the 50 checked.
        const QByteArray md5 = QCryptographicHash::hash("%B4111^DOE/J^25;4111=25?", QCryptographicHash::Md5);
        QCOMPARE(CardHash(card), QString::fromLatin1(md5.toBase64()));
        QVERIFY(CardHash(card).size() <= 50);
    }

    void passwordHashFitsTheColumnAndVerifies()
    {
        const QString h = HashPassword(QStringLiteral("s3cret"));
        QVERIFY(IsPasswordHash(h));
        QVERIFY(h.size() <= 50);
        QVERIFY(h != HashPassword(QStringLiteral("s3cret"))); // salted
        // A fresh hash verifies with needsRehash false; the check is case-sensitive and an empty
        // typed password fails.
        const PasswordCheck ok = CheckPassword(h, QStringLiteral("s3cret"));
        QVERIFY(ok.matches);
        QVERIFY(!ok.needsRehash);
        QVERIFY(!CheckPassword(h, QStringLiteral("S3cret")).matches);
        QVERIFY(!CheckPassword(h, QString()).matches);
        // Non-ASCII text round-trips through hash and check.
        QVERIFY(CheckPassword(HashPassword(QStringLiteral("pässwörd")), QStringLiteral("pässwörd")).matches);
    }

    void plainStoredPasswordNeverMatches()
    {
        // A stored value that is not a hash fails even when it equals the typed text.
        const PasswordCheck plain = CheckPassword(QStringLiteral("admin"), QStringLiteral("admin"));
        QVERIFY(!plain.matches);
        QVERIFY(!CheckPassword(QStringLiteral("admin"), QString()).matches);
        // A NULL password reads as empty, as it always did.
        QVERIFY(CheckPassword(QString(), QString()).matches);
        // Text that only looks like a hash is still plain text.
        QVERIFY(!IsPasswordHash(QStringLiteral("$1$short$x")));
    }
};

VELMORA_TEST_MAIN(TstRights)
#include "tst_rights.moc"
