// The front desk: a guest from reservation to check-out with the folio, the choice of the stay an
// account posting belongs to, check-in of several rooms, and deleting rooms and stays with the
// charges they carry.
#include "HotelFixture.h"
#include "db/CreateDatabase.h"
#include "hotel/Folio.h"
#include "hotel/FrontDesk.h"
#include "hotel/RoomCharges.h"
#include "payments/Deposits.h"
#include "payments/PaymentFixture.h"
#include "payments/PaymentSession.h"
#include "printing/ui/DocumentRender.h"
#include "support/MeanwhileClock.h"
#include "support/TestMain.h"

#include <QDir>
#include <QProcess>
#include <functional>
#include <utility>

using namespace velmora;
using namespace velmora::test;

namespace {
// Runs pdftotext with -layout, writing to standard output ("-"). If it doesn't finish within 30 s,
// an empty string comes back and every contains check on it fails.
QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Opens a new PaymentSession for each call on the order and client, with the deposit flag. It
// picks the fixture's method id for the media type, then adds the amount as text; add's result is
// returned.
bool pay(PaymentFixture& pf, int orderId, int clientId, bool deposit, MediaType method, const QString& amount)
{
    PaymentSession s(pf.db(), pf.prompter, pf.settings, pf.hooks);
    s.open(orderId, clientId, deposit);
    s.chooseMethod(pf.method(method));
    return s.add(amount);
}

// Sums ClientAccount.amount for the client; coalesce gives 0 when there are no rows. This sum
// leaves out any starting balance that client() wrote straight into Client.
double accountSum(HotelRows& h, int clientid)
{
    return h.db()
        .scalar(QStringLiteral("select coalesce(sum(amount), 0) from ClientAccount where clientid=:c"),
                {{QStringLiteral("c"), clientid}})
        .toDouble();
}

// Dereferences the header returned by Header, so the stay must still exist.
int stayStatus(HotelRows& h, int stayid)
{
    return h.dm.Header(HeaderKind::Stay, stayid)->status;
}
} // namespace

class TstFrontDesk : public QObject
{
    Q_OBJECT
private slots:
    // Reservation, check-in, a dinner charged to the room, a deposit, the daily room charges,
    // the folio, a partial payment, check-out refused with 0.01 due and accepted at 0.
    void guestFromReservationToCheckOut()
    {
        PaymentFixture pf;
        // HotelRows wraps the payment fixture's database, so hotel rows, payments and account
        // postings all share one database.
        HotelRows h(pf.db());
        const FixedClock clock(At(2026, 6, 3, 10));
        TotalsSettings s;
        // Only tax 1 is on, at 10%, named City tax; the room type below has applyTax1 set, so room
        // charges carry it.
        s.calcTax = {true, false, false, false};
        s.taxRate = {10, 0, 0, 0};
        s.taxName[0] = QStringLiteral("City tax");
        const int room = h.room(QStringLiteral("101"), h.roomType(QStringLiteral("Double"), 100, 1, true));
        const int guest = h.client(QStringLiteral("Ann"), QStringLiteral("Lee"));

        // With the clock at 3 June 10:00, the new reservation's header ends on 6 June at midnight,
        // as the next check asserts.
        const int res = NewReservation(h.dm, clock);
        HeaderListRow header = *h.dm.Header(HeaderKind::Reservation, res);
        QCOMPARE(header.status, 0);
        QCOMPARE(header.todate, At(2026, 6, 6));
        header.clientid = guest;
        header.fromdate = At(2026, 6, 1, 12);
        header.todate = At(2026, 6, 3, 12);
        h.dm.UpdateHeader(HeaderKind::Reservation, header);
        h.line(HeaderKind::Reservation, res, room, header.fromdate, header.todate);
        const std::optional<int> stay = CheckIn(h.dm, res);
        QVERIFY(stay);

        // Account payments look up the guest's open stay. The empty chooser is never asked here
        // because only one stay is open.
        pf.hooks.chooseOpenStay = [&](int client) { return ChooseOpenStay(pf.db(), client, {}); };
        const int item = pf.db().insertReturning(
            QStringLiteral("insert into Item (name, price) values ('Dinner menu', 15) returning itemid"));
        // The order total is 33, including tax 3; the menu item is 2 × 15 = 30 before tax.
        const int dinner = pf.db().insertReturning(
            QStringLiteral(
                "insert into SOrder (ordertype, status, total, tax, clientid, workerid, sdate) values "
                "(1, 0, 33, 3, :c, 1, current_timestamp) returning orderid"),
            {{QStringLiteral("c"), guest}});
        pf.db().exec(QStringLiteral("insert into MenuItem (orderid, itemid, qty, price, status) values "
                                    "(:o, :i, 2, 15, 0)"),
                     {{QStringLiteral("o"), dinner}, {QStringLiteral("i"), item}});
        // Paying to the account posts the 33 sales order onto the stay through the chooseOpenStay
        // hook.
        QVERIFY(pay(pf, dinner, guest, false, MediaType::Account, QStringLiteral("33")));
        // 900 is used as the deposit's order number, with the deposit flag set, for 100 in cash.
        QVERIFY(pay(pf, 900, guest, true, MediaType::Cash, QStringLiteral("100")));
        // Two nights, from 1 June 12:00 to 3 June 12:00, each 100 plus 10% tax = 110. The balance
        // due is 33 + 110 + 110 − 100 = 153.
        QCOMPARE(CalcDailyRoomCharges(pf.db(), s, clock, pf.prompter), 2);

        const std::optional<Folio> folio = LoadFolio(h.dm, *stay);
        QVERIFY(folio);
        QStringList kinds;
        for (const FolioLine& l : folio->lines)
            kinds << l.movetypename();
        // Folio lines follow posting order: the dinner, the deposit, then the two nights.
        QCOMPARE(kinds, (QStringList{QStringLiteral("Sales Order"), QStringLiteral("Deposit into Account"),
                                     QStringLiteral("Room Charge"), QStringLiteral("Room Charge")}));
        QCOMPARE(folio->lines.at(0).tax[0], 3.0);
        QCOMPARE(folio->lines.at(0).items.size(), 1);
        QCOMPARE(folio->lines.at(2).tax[0], 10.0);
        QCOMPARE(folio->lines.at(2).roomcode, QStringLiteral("101"));
        QCOMPARE(folio->lines.at(3).fromdate, At(2026, 6, 2, 12));
        QCOMPARE(folio->balancedue, 153.0);

        const QString pdf = QDir(TestTmpDir()).filePath(QStringLiteral("folio.pdf"));
        FolioProperty property;
        property.name = QStringLiteral("Hotel Miramar");
        property.phone = QStringLiteral("555-0199");
        QVERIFY(RenderHtmlToPdf(FolioHtml(*folio, property, s, clock.now()), FolioTitle(), pdf));
        const QString text = pdfText(pdf);
        for (const char* expected :
             {"Hotel Miramar", "Guest Folio", "Folio Number", "Ann Lee", "Sales Order", "Dinner menu",
              "Room Charge", "City tax", "Deposit into Account", "153.00", "Phone: 555-0199"})
            QVERIFY2(text.contains(QLatin1String(expected)),
                     qPrintable(QLatin1String(expected) + QLatin1Char('\n') + text));

        // 152.99 of the 153 is paid, leaving 0.01. Check-out refuses with one error showing that
        // amount, and the stay stays open (status 0).
        QVERIFY(pay(pf, 901, guest, true, MediaType::Cash, QStringLiteral("152.99")));
        QCOMPARE(CheckOut(h.dm, *stay, s, clock, pf.prompter), CheckOutResult::BalanceDue);
        QCOMPARE(pf.prompter.errors, QStringList{BalanceDueAmountText(0.01, s.money)});
        QCOMPARE(stayStatus(h, *stay), 0);

        QVERIFY(pay(pf, 902, guest, true, MediaType::Cash, QStringLiteral("0.01")));
        // Once the last 0.01 is paid, check-out sets status 1, moves the stay and its room line to
        // end at 3 June midnight (the clock's date), marks the room not clean, and adds no further
        // error.
        QCOMPARE(CheckOut(h.dm, *stay, s, clock, pf.prompter), CheckOutResult::CheckedOut);
        const HeaderListRow out = *h.dm.Header(HeaderKind::Stay, *stay);
        QCOMPARE(out.status, 1);
        QCOMPARE(out.todate, At(2026, 6, 3));
        QCOMPARE(h.dm.RoomLines(HeaderKind::Stay, *stay).first().todate, At(2026, 6, 3));
        QCOMPARE(h.dm.Rooms().first().isclean, false);
        QCOMPARE(pf.balance(guest), 0.0);
        QCOMPARE(pf.prompter.errors.size(), 1);
    }

    // A guest in credit checks out and is asked: Yes pays the credit back in the chosen method
    // (a closed payment out of the till and a withdrawal on the folio), No leaves it on the
    // guest's account; the user is told which was done.
    void guestInCreditIsPaidBackOrKeepsIt()
    {
        PaymentFixture pf;
        HotelRows h(pf.db());
        const FixedClock clock(At(2026, 6, 3, 10));
        const int guest = h.client(QStringLiteral("Ann"));
        const int cash = pf.method(MediaType::Cash);
        // Stands in for the payback step: it pays the credit back in cash through PayBackCredit
        // and always reports success.
        const CreditPayBack payBack = [&](int client, int stay, double credit) {
            PayBackCredit(pf.db(), client, stay, credit, cash, 7, 1, clock.now());
            return true;
        };
        const MoneyFormat money = TotalsSettings{}.money;

        // The deposit of 400 and a room charge of 353.16 leave the guest 46.84 in credit.
        // Answering Yes pays it back and adds a withdrawal line to the folio.
        const int paid = h.stay(guest, At(2026, 6, 1), At(2026, 6, 3));
        PostAccountMovement(pf.db(), guest, AccountMove::Deposit, 900, paid, -400);
        PostAccountMovement(pf.db(), guest, AccountMove::RoomCharge, 901, paid, 353.16);
        pf.prompter.answerYesNo(true);
        QCOMPARE(CheckOut(h.dm, paid, TotalsSettings{}, clock, pf.prompter, payBack),
                 CheckOutResult::CheckedOut);
        QCOMPARE(pf.prompter.shown.mid(pf.prompter.shown.size() - 2),
                 (QStringList{PayBackQuestionText(46.84, money), CreditPaidBackText(46.84, money)}));
        QCOMPARE(h.dm.StayBalance(paid).value_or(-1), 0.0);
        QCOMPARE(pf.balance(guest), 0.0);
        const std::optional<Folio> folio = LoadFolio(h.dm, paid);
        QCOMPARE(folio->lines.last().movetypename(), QStringLiteral("Withdraw from Account"));
        QCOMPARE(folio->lines.last().amount, 46.84);
        QCOMPARE(folio->balancedue, 0.0);
        // The refund is the only OrderPmnt row: cash, net −46.84, with the status and paidforid
        // values the checks assert.
        const QList<QSqlRecord> refund =
            pf.db().rows(QStringLiteral("select payoptionid, net, status, paidforid from OrderPmnt"));
        QCOMPARE(refund.size(), 1);
        QCOMPARE(refund.first().value(0).toInt(), cash);
        QCOMPARE(refund.first().value(1).toDouble(), -46.84);
        QCOMPARE(refund.first().value(2).toInt(), 1);
        QCOMPARE(refund.first().value(3).toInt(), 2);

        // A second stay for the same guest, whose first stay now nets to 0. Answering No leaves
        // the 5 credit on the account, so the balance is −5.
        const int kept = h.stay(guest, At(2026, 6, 1), At(2026, 6, 3));
        PostAccountMovement(pf.db(), guest, AccountMove::Deposit, 902, kept, -5);
        pf.prompter.answerYesNo(false);
        QCOMPARE(CheckOut(h.dm, kept, TotalsSettings{}, clock, pf.prompter, payBack),
                 CheckOutResult::CheckedOut);
        QCOMPARE(pf.prompter.shown.last(), CreditLeftText(5, money));
        QCOMPARE(pf.balance(guest), -5.0);
        // The stay now has status 1, so a second check-out returns NotCheckedIn.
        QCOMPARE(CheckOut(h.dm, kept, TotalsSettings{}, clock, pf.prompter), CheckOutResult::NotCheckedIn);
        QVERIFY(CancelStay(h.dm, h.stay(guest, At(2026, 6, 1), At(2026, 6, 3)), clock));
        QVERIFY(pf.prompter.errors.isEmpty());
        // Every scripted Yes/No answer was used, and nothing raised an error.
        QCOMPARE(pf.prompter.pendingAnswers(), 0);
    }

    // Three nights posted by the daily run and paid; the guest leaves a day early: check-out ends
    // the room line that morning and reverses the third night, leaving the guest in credit.
    void earlyCheckOutReversesTheNightsNotStayed()
    {
        HotelFixture f;
        ScriptedPrompter p;
        const int type = f.roomType(QStringLiteral("Double"), 100, 1, true);
        const int guest = f.client(QStringLiteral("Ann"));
        const int stay = f.stay(guest, At(2026, 6, 1, 14), At(2026, 6, 4, 11));
        f.line(HeaderKind::Stay, stay, f.room(QStringLiteral("101"), type), At(2026, 6, 1, 14),
               At(2026, 6, 4, 11));
        TotalsSettings s;
        s.calcTax = {true, false, false, false};
        s.taxRate = {7, 0, 0, 0};
        // The daily run at 1 June 23:00 posts all three nights of the stay, each 100 × 1.07 = 107,
        // for 321 in total.
        QCOMPARE(CalcDailyRoomCharges(f.db(), s, FixedClock(At(2026, 6, 1, 23)), p), 3);
        QCOMPARE(f.balance(guest), 321.0);
        PostAccountMovement(f.db(), guest, AccountMove::Deposit, 900, stay, -321);

        // Checking out on 3 June at 9:30 ends the line at 3 June midnight. The night from 3 June
        // 14:00 is removed rather than offset: two charge rows remain, and the guest is left 107
        // in credit.
        QCOMPARE(CheckOut(f.dm, stay, s, FixedClock(At(2026, 6, 3, 9, 30)), p), CheckOutResult::CheckedOut);
        const QList<QSqlRecord> charges = f.charges(stay);
        QCOMPARE(charges.size(), 2);
        QCOMPARE(charges.last().value(QStringLiteral("fromdate")).toDateTime(), At(2026, 6, 2, 14));
        QCOMPARE(f.dm.RoomLines(HeaderKind::Stay, stay).first().todate, At(2026, 6, 3));
        QCOMPARE(f.dm.StayBalance(stay), std::optional<double>(-107.0));
        QCOMPARE(f.balance(guest), -107.0);
        QCOMPARE(accountSum(f, guest), -107.0);
        const std::optional<Folio> folio = LoadFolio(f.dm, stay);
        // The folio has the two remaining nights and the deposit, with no reversal line.
        QCOMPARE(folio->lines.size(), 3);
        QCOMPARE(folio->balancedue, -107.0);
        QVERIFY(p.errors.isEmpty());
    }

    // Nights posted before the guest was chosen go to the guest with the stay: the deposit then
    // settles them, and the folio, the stay's balance and the guest's balance agree.
    void guestChosenAfterChargesTakesThem()
    {
        HotelFixture f;
        ScriptedPrompter p;
        const FixedClock clock(At(2026, 6, 3, 10));
        const int type = f.roomType(QStringLiteral("Double"), 100, 1);
        // Client 0 is used for a stay with no guest yet. The two nights, 2 × 100 without tax, are
        // posted before any guest is chosen.
        const int stay = f.stay(0, At(2026, 6, 1, 14), At(2026, 6, 3, 11));
        f.line(HeaderKind::Stay, stay, f.room(QStringLiteral("101"), type), At(2026, 6, 1, 14),
               At(2026, 6, 3, 11));
        QCOMPARE(CalcStayRoomCharges(f.db(), stay, TotalsSettings{}, clock), 2);
        const int ann = f.client(QStringLiteral("Ann"));
        // Bob starts with a stored balance of 10 that has no account row. After the switch, his
        // balance is 10 + 200 − 150 = 60, while his account rows sum to 50.
        const int bob = f.client(QStringLiteral("Bob"), QStringLiteral("Guest"), 10);

        HeaderListRow header = *f.dm.Header(HeaderKind::Stay, stay);
        header.clientid = ann;
        QVERIFY(f.dm.UpdateHeader(HeaderKind::Stay, header));
        QCOMPARE(f.balance(ann), 200.0);
        PostAccountMovement(f.db(), ann, AccountMove::Deposit, 900, stay, -150);
        // Changed again: the new guest takes the charges and the deposit; the first owes nothing.
        header.clientid = bob;
        QVERIFY(f.dm.UpdateHeader(HeaderKind::Stay, header));
        QCOMPARE(f.balance(ann), 0.0);
        QCOMPARE(f.balance(bob), 60.0);
        QCOMPARE(accountSum(f, bob), 50.0);
        for (const QSqlRecord& c : f.charges(stay))
            QCOMPARE(c.value(QStringLiteral("clientid")).toInt(), bob);

        // 50 is still due on the stay, so check-out refuses. After a further 50 deposit it
        // succeeds: Bob's account rows sum to 0, and his stored balance keeps the starting 10.
        QCOMPARE(CheckOut(f.dm, stay, TotalsSettings{}, clock, p), CheckOutResult::BalanceDue);
        PostAccountMovement(f.db(), bob, AccountMove::Deposit, 901, stay, -50);
        QCOMPARE(CheckOut(f.dm, stay, TotalsSettings{}, clock, p), CheckOutResult::CheckedOut);
        QCOMPARE(f.balance(bob), 10.0);
        QCOMPARE(accountSum(f, bob), 0.0);
        QCOMPARE(f.dm.StayBalance(stay), std::optional<double>(0.0));
    }

    // Another till charges a dinner to the stay while the check-out is under way: the check-out
    // sees it and refuses with the amount due; the stay stays checked in.
    void chargeArrivingDuringCheckOutIsDue()
    {
        HotelFixture f;
        ScriptedPrompter p;
        const int guest = f.client(QStringLiteral("Ann"));
        const int stay = f.stay(guest, At(2026, 6, 1, 14), At(2026, 6, 3, 11));
        // till is a second connection. The lambda given to MeanwhileClock posts a 25.50 sales
        // order to the stay there and commits it. The refusal with 25.5 due shows that check-out
        // counted that posting.
        Db& till = f.t.other();
        const MeanwhileClock clock(At(2026, 6, 3, 10), [&] {
            Transaction tx(till);
            PostAccountMovement(till, guest, AccountMove::SalesOrder, 77, stay, 25.5);
            tx.commit();
        });
        QCOMPARE(CheckOut(f.dm, stay, TotalsSettings{}, clock, p), CheckOutResult::BalanceDue);
        QCOMPARE(p.errors, QStringList{BalanceDueAmountText(25.5, TotalsSettings{}.money)});
        QCOMPARE(stayStatus(f, stay), 0);
        QCOMPARE(f.dm.StayBalance(stay), std::optional<double>(25.5));
        QCOMPARE(f.balance(guest), 25.5);
    }

    void accountPostingFindsTheClientsStay_data()
    {
        // openStays is how many open stays the guest has. The chooser is asked only when there are
        // two, and cancelling it gives no stay.
        QTest::addColumn<int>("openStays");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<int>("asked");
        QTest::newRow("no stay: stay 0, nothing asked") << 0 << false << 0;
        QTest::newRow("one stay: taken without asking") << 1 << false << 0;
        QTest::newRow("two stays: the guest's choice") << 2 << false << 1;
        QTest::newRow("two stays, cancelled") << 2 << true << 1;
    }
    void accountPostingFindsTheClientsStay()
    {
        QFETCH(int, openStays);
        QFETCH(bool, cancel);
        QFETCH(int, asked);
        HotelFixture f;
        const int type = f.roomType(QStringLiteral("Single"), 80, 1);
        const int guest = f.client(QStringLiteral("Ann"));
        const int other = f.client(QStringLiteral("Bob"));
        // A checked-out stay and another client's stay are added in every row; neither may be
        // offered.
        f.stay(guest, At(2026, 6, 1), At(2026, 6, 2), 1); // checked out
        f.stay(other, At(2026, 6, 1), At(2026, 6, 2));    // someone else's
        QList<int> stays;
        // Stay i gets rooms "10i" and "20i", so the second stay lists rooms "101, 201".
        for (int i = 0; i < openStays; ++i) {
            stays << f.stay(guest, At(2026, 6, 1), At(2026, 6, 2));
            f.line(HeaderKind::Stay, stays.last(), f.room(QStringLiteral("10%1").arg(i), type),
                   At(2026, 6, 1), At(2026, 6, 2));
            f.line(HeaderKind::Stay, stays.last(), f.room(QStringLiteral("20%1").arg(i), type),
                   At(2026, 6, 1), At(2026, 6, 2));
        }
        int calls = 0;
        const std::optional<int> chosen = ChooseOpenStay(f.db(), guest, [&](const QList<OpenStay>& offered) {
            ++calls;
            // QCOMPARE returns from the function it is in when it fails. Wrapping the checks in a
            // lambda that is called at once keeps that return out of the chooser, which must
            // return an optional.
            [&] {
                QCOMPARE(offered.size(), 2);
                QCOMPARE(offered.at(1).stayid, stays.at(1));
                QCOMPARE(offered.at(1).rooms, QStringLiteral("101, 201"));
            }();
            return cancel ? std::nullopt : std::optional<int>(offered.at(1).stayid);
        });
        QCOMPARE(calls, asked);
        if (cancel)
            QVERIFY(!chosen);
        else
            QCOMPARE(chosen, std::optional<int>(openStays == 0 ? 0 : stays.last()));
    }

    void checkInCopiesEveryRoomOnce()
    {
        HotelFixture f;
        const int type = f.roomType(QStringLiteral("Single"), 80, 1);
        const int res = NewReservation(f.dm, FixedClock(At(2026, 6, 1, 9)));
        f.line(HeaderKind::Reservation, res, f.room(QStringLiteral("101"), type), At(2026, 6, 1, 14),
               At(2026, 6, 4, 11));
        f.line(HeaderKind::Reservation, res, f.room(QStringLiteral("102"), type), At(2026, 6, 2, 14),
               At(2026, 6, 4, 11));
        // The second line gets persons and a note, and the whole list is saved again, so check-in
        // has these values to copy.
        QList<RoomLineRow> lines = f.dm.RoomLines(HeaderKind::Reservation, res);
        lines[1].personsadults = 2;
        lines[1].personschilds = 1;
        lines[1].notes = QStringLiteral("Cot, please");
        f.dm.SaveRoomLines(HeaderKind::Reservation, lines, {});

        const std::optional<int> stay = CheckIn(f.dm, res);
        QVERIFY(stay);
        // A second check-in of the same reservation returns no stay, and the count of stays at the
        // end confirms that none was made.
        QVERIFY(!CheckIn(f.dm, res)); // checked in already: no second stay
        QCOMPARE(f.dm.Header(HeaderKind::Reservation, res)->status, 1);
        const HeaderListRow header = *f.dm.Header(HeaderKind::Stay, *stay);
        QCOMPARE(header.stayresid, res);
        QCOMPARE(header.fromdate, At(2026, 6, 1));
        const QList<RoomLineRow> copied = f.dm.RoomLines(HeaderKind::Stay, *stay);
        QCOMPARE(copied.size(), 2);
        // Lines are compared in order, so the copy also keeps the reservation's line order.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(copied.at(i).roomid, lines.at(i).roomid);
            QCOMPARE(copied.at(i).fromdate, lines.at(i).fromdate);
            QCOMPARE(copied.at(i).todate, lines.at(i).todate);
            QCOMPARE(copied.at(i).personsadults, lines.at(i).personsadults);
            QCOMPARE(copied.at(i).personschilds, lines.at(i).personschilds);
            QCOMPARE(copied.at(i).notes, lines.at(i).notes);
        }
        QCOMPARE(f.dm.Stays().size(), 1);
    }

    // Deleting one room's line takes only that room's charges off the folio and the balance; the
    // stay's deletion takes the rest and leaves the guest's other account lines.
    void deletingRoomsAndStaysTakesTheirChargesAway()
    {
        HotelFixture f;
        const FixedClock clock(At(2026, 6, 3, 10));
        const int type = f.roomType(QStringLiteral("Double"), 100, 1);
        const int guest = f.client(QStringLiteral("Ann"));
        const int stay = f.stay(guest, At(2026, 6, 1, 12), At(2026, 6, 3, 12));
        // Two rooms, each 2 nights × 100 without tax, give 4 charges = 400; with the 40 sales
        // order the balance is 440.
        const int a = f.line(HeaderKind::Stay, stay, f.room(QStringLiteral("101"), type), At(2026, 6, 1, 12),
                             At(2026, 6, 3, 12));
        f.line(HeaderKind::Stay, stay, f.room(QStringLiteral("102"), type), At(2026, 6, 1, 12),
               At(2026, 6, 3, 12));
        PostAccountMovement(f.db(), guest, AccountMove::SalesOrder, 77, stay, 40);
        QCOMPARE(CalcStayRoomCharges(f.db(), stay, TotalsSettings{}, clock), 4);
        QCOMPARE(f.balance(guest), 440.0);

        // Removing room 101's line takes its two charges with it, leaving 440 − 200 = 240. Running
        // the charge calculation again then posts nothing new.
        DeleteStayRoomLine(f.dm, a);
        QCOMPARE(f.balance(guest), 240.0);
        QCOMPARE(f.dm.StayBalance(stay), std::optional<double>(240.0));
        QCOMPARE(f.charges(stay).size(), 2);
        QCOMPARE(CalcStayRoomCharges(f.db(), stay, TotalsSettings{}, clock), 0);

        // Deleting the stay removes the remaining charges and the header. The 40 sales-order
        // account row stays, still carrying this stayid.
        DeleteStay(f.dm, stay);
        QCOMPARE(f.balance(guest), 40.0);
        QVERIFY(f.charges(stay).isEmpty());
        QVERIFY(!f.dm.Header(HeaderKind::Stay, stay));
        QCOMPARE(f.db()
                     .scalar(QStringLiteral("select count(*) from ClientAccount where stayid=:s"),
                             {{QStringLiteral("s"), stay}})
                     .toInt(),
                 1);
    }

    // The demonstration database shows the front desk around today: guests in the house whose
    // nights post, arrivals, and new headers whose keys follow the demonstration rows.
    void demonstrationStaysPostAndListAroundToday()
    {
        HotelFixture f;
        // Returns an error text, which is empty on success.
        const QString e = LoadDemoData(f.db());
        QVERIFY2(e.isEmpty(), qPrintable(e));
        // Thirty past stays, more than a page of the list, then the two guests in the house.
        const QList<HeaderListRow> all = f.dm.Stays();
        // The demonstration dates are relative to today. Stays() lists the 30 past, checked-out
        // stays first, then the two open ones that span today.
        QCOMPARE(all.size(), 32);
        for (const HeaderListRow& s : all.mid(0, 30)) {
            QCOMPARE(s.status, 1);
            QVERIFY(s.todate.date() < QDate::currentDate());
        }
        const QList<HeaderListRow> stays = all.mid(30);
        for (const HeaderListRow& s : stays) {
            QCOMPARE(s.status, 0);
            QVERIFY(s.fromdate.date() < QDate::currentDate() && s.todate.date() > QDate::currentDate());
            QVERIFY(!s.roomcode.isEmpty());
        }
        // The first row of the stay page is the last of Stays(), so the page runs in the opposite
        // order.
        QCOMPARE(f.dm.HeaderPage(HeaderKind::Stay, {}, 0, 2).first().id, stays.last().id);
        QCOMPARE(f.dm.StayResList().size(), 34);
        // A search for "reyes" returns a reservation whose room codes are joined by a comma with
        // no space, unlike the "101, 201" seen in OpenStay.
        QCOMPARE(f.dm.StayResList(QStringLiteral("reyes")).last().roomcode, QStringLiteral("201,202"));
        const SystemClock clock;
        ScriptedPrompter p;
        // Uses the real clock, so the run posts the demonstration stays' nights up to today: 7
        // charges.
        QCOMPARE(CalcDailyRoomCharges(f.db(), TotalsSettings{}, clock, p), 7);
        QVERIFY(f.dm.StayBalance(stays.first().id).value_or(0) > 0);
        // A new reservation made now can be checked in, which adds a 33rd stay.
        QVERIFY(CheckIn(f.dm, NewReservation(f.dm, clock)));
        QCOMPARE(f.dm.Stays().size(), 33);
    }
};

VELMORA_TEST_MAIN(TstFrontDesk)
#include "tst_frontdesk.moc"
