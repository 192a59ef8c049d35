// The reservations and stays lists read newest first, a page at a time: the pages join without a
// gap or a repeat whatever happens between them, a search pages its matches the same way, and
// the grid's model finds a header further down by reading the pages above it.
#include "HotelFixture.h"
#include "hotel/FrontDesk.h"
#include "hotel/HeaderListModel.h"
#include "support/TestMain.h"

using namespace velmora;
using namespace velmora::test;

Q_DECLARE_METATYPE(velmora::HeaderKind)

namespace {
struct Headers
{
    HotelFixture f;
    HeaderKind kind;
    int room = f.room(QStringLiteral("101"), f.roomType(QStringLiteral("Single"), 80, 1));

    explicit Headers(HeaderKind k) : kind(k) {}
    // A header of the guest with one room; its key. Past headers (a checked-in reservation, a
    // checked-out stay) hold no room, so each of them can have room 101 for the same nights.
    int add(const QString& guest)
    {
        HeaderListRow h;
        h.status = 1;
        h.clientid = f.client(guest);
        h.fromdate = At(2026, 6, 1, 14);
        h.todate = At(2026, 6, 3, 11);
        const int id = f.dm.InsertHeader(kind, h);
        f.line(kind, id, room, h.fromdate, h.todate);
        return id;
    }
    QList<int> ids(const QList<HeaderListRow>& rows) const
    {
        QList<int> out;
        for (const HeaderListRow& r : rows)
            out << r.id;
        return out;
    }
    QList<int> page(const QString& search, int before, int rows) const
    {
        return ids(f.dm.HeaderPage(kind, search, before, rows));
    }
};

void bothKinds()
{
    QTest::addColumn<HeaderKind>("kind");
    QTest::newRow("reservations") << HeaderKind::Reservation;
    QTest::newRow("stays") << HeaderKind::Stay;
}
} // namespace

class TstHeaderList : public QObject
{
    Q_OBJECT
private slots:
    // Seven headers in pages of three: 3, 3, 1, newest first. A header added after the first page
    // is not slipped into the later ones, and a deleted one leaves no hole.
    void pagesJoinWithoutGapsOrRepeats_data() { bothKinds(); }
    void pagesJoinWithoutGapsOrRepeats()
    {
        QFETCH(HeaderKind, kind);
        Headers h(kind);
        QList<int> made;
        for (int i = 0; i < 7; ++i)
            made.prepend(h.add(QStringLiteral("Guest %1").arg(i)));

        const QList<HeaderListRow> first = h.f.dm.HeaderPage(kind, {}, 0, 3);
        QCOMPARE(h.ids(first), made.mid(0, 3));
        QCOMPARE(first.first().roomcode, QStringLiteral("101"));
        QCOMPARE(first.first().clientfullname(), QStringLiteral("Guest 6 Guest"));
        QCOMPARE(first.first().fromdate, At(2026, 6, 1, 14));

        const int added = h.add(QStringLiteral("Late"));
        if (kind == HeaderKind::Stay)
            DeleteStay(h.f.dm, made.at(4));
        else
            DeleteReservation(h.f.dm, made.at(4));
        const QList<int> second = h.page({}, first.last().id, 3);
        QCOMPARE(second, (QList<int>{made.at(3), made.at(5), made.at(6)}));
        QVERIFY(h.page({}, second.last(), 3).isEmpty());
        QCOMPARE(h.page({}, 0, 3).first(), added);
    }

    // Only the matches, still newest first and in pages.
    void searchPagesItsMatches_data() { bothKinds(); }
    void searchPagesItsMatches()
    {
        QFETCH(HeaderKind, kind);
        Headers h(kind);
        QList<int> smiths;
        for (int i = 0; i < 5; ++i) {
            const int id = h.add(i % 2 ? QStringLiteral("Other") : QStringLiteral("SMITH"));
            if (i % 2 == 0) smiths.prepend(id);
        }
        const QList<int> first = h.page(QStringLiteral(" smi "), 0, 2);
        QCOMPARE(first, smiths.mid(0, 2));
        QCOMPARE(h.page(QStringLiteral("smi"), first.last(), 2), smiths.mid(2));
        QCOMPARE(h.page(QStringLiteral("101"), 0, 10).size(), 5); // the room codes
        QVERIFY(h.page(QStringLiteral("nobody"), 0, 10).isEmpty());
    }

    // The model reads one page on loading and the next one when asked; finding a header lower
    // down reads the pages above it, and a header not in the list stops the reading at its key.
    void modelFetchesPagesAndFindsRows()
    {
        Headers h(HeaderKind::Stay);
        QList<int> made;
        for (int i = 0; i < 10; ++i)
            made.prepend(h.add(QStringLiteral("Guest %1").arg(i)));
        ScriptedPrompter p;
        HeaderListModel m(h.f.dm, p, HeaderKind::Stay, 4);
        m.Load(QString());
        QCOMPARE(m.rowCount(), 4);
        QCOMPARE(m.columnCount(), 7);
        QCOMPARE(m.data(m.index(0, 0)).toString(), QString::number(made.first()));
        QCOMPARE(m.data(m.index(0, 4)).toString(), QStringLiteral("101"));
        QVERIFY(m.canFetchMore({}));
        m.fetchMore({});
        QCOMPARE(m.rowCount(), 8);

        QCOMPARE(m.RowOf(made.last()), 9);
        QVERIFY(!m.canFetchMore({}));
        QCOMPARE(h.ids(m.rows()), made);

        DeleteStay(h.f.dm, made.at(5));
        m.Load(QString());
        QCOMPARE(m.RowOf(made.at(5)), -1);
        QCOMPARE(m.rowCount(), 8); // read down to the deleted key, not beyond
        QCOMPARE(m.RowOf(0), -1);

        m.Load(QStringLiteral("guest 3"));
        QCOMPARE(h.ids(m.rows()), QList<int>{made.at(6)});
        QCOMPARE(m.RowOf(made.first()), -1);
        QVERIFY(p.errors.isEmpty());
    }

    // A database where the index could not be added at login still lists its headers.
    void pagesAreReadWithoutTheirIndex()
    {
        Headers h(HeaderKind::Stay);
        const int older = h.add(QStringLiteral("Ann"));
        const int newer = h.add(QStringLiteral("Bob"));
        h.f.db().exec(QStringLiteral("drop index STAY_ID_DESC_IDX"));
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 h.f.db().rows(TfrmDMHotel::HeaderPageSql(HeaderKind::Stay, false, 1),
                                               {{QStringLiteral("before"), newer}}));
        QCOMPARE(h.page({}, 0, 1), QList<int>{newer});
        QCOMPARE(h.page(QStringLiteral("ann"), newer, 1), QList<int>{older});
    }

    void emptyListHasNothingToFetch()
    {
        Headers h(HeaderKind::Reservation);
        ScriptedPrompter p;
        HeaderListModel m(h.f.dm, p, HeaderKind::Reservation, 4);
        m.Load(QString());
        QCOMPARE(m.rowCount(), 0);
        QVERIFY(!m.canFetchMore({}));
        QCOMPARE(m.IdAt(0), 0);
        QVERIFY(h.f.dm.StayResList().isEmpty());
    }
};

VELMORA_TEST_MAIN(TstHeaderList)
#include "tst_headerlist.moc"
