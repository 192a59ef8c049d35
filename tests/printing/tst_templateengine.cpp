/*
 * Tests ExpandTemplate and its helpers for bills, tickets, invoices and client forms. Each test
 * takes the fixed sampleBill() snapshot, changes a few fields or TBillConfig switches, expands a
 * template and compares the text. Text is usually split on "\r\n", because the engine writes that
 * line end even where the template has "\n". The tests cover the default template's exact output,
 * the item columns under each switch, the removal of lines whose tag is empty, number and word
 * formatting of tags, the payment block, HTML escaping, and <% %> script blocks that run on the
 * already expanded text. With the default configuration every item line is 38 characters wide.
 */
#include "BillFixture.h"
#include "printing/BillLoader.h"
#include "printing/SampleBill.h"
#include "printing/TemplateEngine.h"
#include "support/TestMain.h"

using namespace velmora;
using velmora::test::billLine;
using velmora::test::sampleBill;

namespace {

// Expands as a bill and keeps only the text; scriptError is dropped, so tests that care about
// script failures call ExpandTemplate directly.
QString bill(const QString& tmpl, const BillSnapshot& s, const TBillConfig& cfg = TBillConfig())
{
    return ExpandTemplate(tmpl, s, TemplateKind::Bill, cfg).text;
}

// Joins with "\r\n", the engine's line end. An empty entry yields an empty line, which is how the
// golden list writes the blank address line.
QString lines(std::initializer_list<const char*> l)
{
    QStringList out;
    for (const char* s : l)
        out << QString::fromUtf8(s);
    return out.join(QStringLiteral("\r\n"));
}

} // namespace

class TstTemplateEngine : public QObject
{
    Q_OBJECT
private slots:
    // Golden output of the default template for the sample order. The " " line and the "" line
    // differ on purpose: both must match exactly.
    void defaultTemplateGolden()
    {
        const QString text = bill(DefaultBillTemplate(), sampleBill());
        const QString expected = lines({
            "Hotel Velmora",
            "1 Quay Street",
            "",
            "1000 Portville",
            "Freedonia",
            "Phone: 555-0100",
            "Fax: 555-0101",
            " ",
            "Table 12 05.03.2024",
            "Waitress Anna Berg 2 couverts",
            "Drinks                   1      $ 5.00",
            "Espresso                 2      $ 5.00",
            "Food                     1     $ 18.00",
            "Grilled salmon with fen  1     $ 18.00",
            "   Extra lemon           1      $ 0.50",
            "--------------------------------------",
            "Total net                      $ 23.50",
            "Sales tax 6.50%                 $ 1.53",
            "Service charge 0.00%            $ 0.00",
            "Total                          $ 25.03",
        });
        // Comparing lists rather than whole strings makes a failure point at the one line that
        // differs.
        QCOMPARE(text.split(QStringLiteral("\r\n")), expected.split(QStringLiteral("\r\n")));
    }

    // The 38-wide line splits into a 23-character name, "  2" for the quantity and "     $ 20.00"
    // for the total (23 + 3 + 12 = 38). "A very long item name t" is exactly the first 23
    // characters of the name.
    void nameColumnIs23ForTwoTimesTen()
    {
        BillSnapshot s = sampleBill();
        s.lines = {
            billLine(1, QStringLiteral("Wine"), QStringLiteral("A very long item name that is cut"), 2, 10)};
        TBillConfig cfg;
        cfg.ShowCategories = false;
        // A template of just "--" expands to the item block alone. With ShowCategories off, no
        // category line comes first, so the first line is the item.
        const QString text = bill(QStringLiteral("--"), s, cfg);
        const QString first = text.split(QStringLiteral("\r\n")).first();
        QCOMPARE(first, QStringLiteral("A very long item name t  2     $ 20.00"));
        QCOMPARE(first.indexOf(QStringLiteral("  2")), 23);
    }

    // Every expected line is 38 characters. The switches only move width between the name and the
    // other columns.
    void columnsFollowTheSwitches_data()
    {
        QTest::addColumn<bool>("showPrice");
        QTest::addColumn<bool>("showQuantity");
        QTest::addColumn<bool>("showTaxName");
        QTest::addColumn<bool>("ticket");
        QTest::addColumn<bool>("ticketPrices");
        QTest::addColumn<QString>("line");
        // The unit price column "$ 2.50" takes its room from the name, which shrinks to 17
        // characters.
        QTest::newRow("price column")
            << true << true << false << false << true << "Espresso         2  $ 2.50      $ 5.00";
        // With neither price nor quantity, the name widens to fill everything up to the total.
        QTest::newRow("no quantity") << false << false << false << false << true
                                     << "Espresso                        $ 5.00";
        // The labels column carries the blank in front of it, so the line stays 38 wide.
        QTest::newRow("tax labels") << false << true << true << false << true
                                    << "Espresso       2      $ 5.00 Sales tax";
        // A ticket without prices ends with the quantity, right-aligned to the last column.
        QTest::newRow("ticket without prices")
            << false << true << false << true << false << "Espresso                             2";
        QTest::newRow("ticket with prices")
            << false << true << false << true << true << "Espresso                 2      $ 5.00";
    }
    void columnsFollowTheSwitches()
    {
        QFETCH(bool, showPrice);
        QFETCH(bool, showQuantity);
        QFETCH(bool, showTaxName);
        QFETCH(bool, ticket);
        QFETCH(bool, ticketPrices);
        QFETCH(QString, line);
        BillSnapshot s = sampleBill();
        s.lines.removeLast();
        // Only the first tax applies to the Espresso line, so the tax labels column shows one
        // name, "Sales tax".
        s.lines[0].applyTax = {true, false, false, false};
        TBillConfig cfg;
        cfg.ShowCategories = false;
        cfg.ShowPrice = showPrice;
        cfg.ShowQuantity = showQuantity;
        cfg.ShowTaxName = showTaxName;
        cfg.ShowPricesForItems = ticketPrices;
        // The ticket rows differ from the bill rows only in kind; ShowPricesForItems decides
        // whether a ticket shows the total column.
        const QString text =
            ExpandTemplate(QStringLiteral("--"), s, ticket ? TemplateKind::Ticket : TemplateKind::Bill, cfg)
                .text;
        const QStringList out = text.split(QStringLiteral("\r\n"));
        QCOMPARE(out.first(), line);
        // Whatever the switches, the line fills the default width exactly.
        QCOMPARE(out.first().size(), 38);
    }

    // At a width of 10 the quantity and total columns leave no room, yet the name keeps one
    // character: "E" followed by the quantity.
    void narrowPaperKeepsOneCharacterOfTheName()
    {
        BillSnapshot s = sampleBill();
        TBillConfig cfg;
        cfg.CharsCount = 10; // narrower than the quantity and total columns
        cfg.ShowCategories = false;
        const QString first = bill(QStringLiteral("--"), s, cfg).split(QStringLiteral("\r\n")).first();
        QVERIFY2(first.startsWith(QStringLiteral("E  2")), qPrintable(first));
    }

    // Fixes the order of the extra lines under an item. The wrapped rest of the name comes first,
    // then the alt name, the note, the paid modifiers, the time added, the refund reason and the
    // item notes, and finally the separator.
    void itemExtrasInOrder()
    {
        BillSnapshot s = sampleBill();
        s.lines.removeFirst();
        BillLine& l = s.lines[0];
        l.altName = QStringLiteral("Saumon");
        l.note = QStringLiteral("Contains fish");
        l.notes = QStringLiteral("No sauce");
        l.refundReason = QStringLiteral("Cold");
        l.addTime = QDateTime(QDate(2024, 3, 5), QTime(19, 2));
        // With ShowFreeModifiers off, this modifier must not appear. The paid "Extra lemon" still
        // does.
        l.modifiers << BillModifier{QStringLiteral("Free bread"), 1, 0};
        TBillConfig cfg;
        cfg.ShowCategories = false;
        // WrapItemNames puts "nel and lemon", the part cut off at 23 characters, on its own line
        // instead of dropping it.
        cfg.WrapItemNames = true;
        cfg.ShowAltName = true;
        cfg.ShowNote = true;
        cfg.ShowTimeAdded = true;
        cfg.ShowNotesForItems = true;
        cfg.ShowFreeModifiers = false;
        const QStringList out = bill(QStringLiteral("--"), s, cfg).split(QStringLiteral("\r\n"));
        const QStringList expected = {
            QStringLiteral("Grilled salmon with fen  1     $ 18.00"),
            QStringLiteral("nel and lemon"),
            QStringLiteral("Saumon"),
            QStringLiteral("Contains fish"),
            QStringLiteral("   Extra lemon           1      $ 0.50"),
            QStringLiteral("19:02"),
            QStringLiteral("Cold"),
            QStringLiteral("No sauce"),
            QString(38, QLatin1Char('-')),
        };
        QCOMPARE(out, expected);
    }

    // With CalcQtyForCats, the category quantity is the sum of item quantities: Drinks = 2
    // Espresso + 3 Water = 5, at $ 5.00 + $ 3.00 = $ 8.00. <itemscount> gives 6 = 2 + 3 + 1; the
    // modifier is not counted.
    void categoryQuantityAndItemsCount()
    {
        BillSnapshot s = sampleBill();
        s.lines.insert(1, billLine(1, QStringLiteral("Drinks"), QStringLiteral("Water"), 3, 1));
        TBillConfig cfg;
        cfg.ShowMenuItems = false;
        cfg.CalcQtyForCats = true;
        const QStringList out =
            bill(QStringLiteral("--\n<itemscount>"), s, cfg).split(QStringLiteral("\r\n"));
        QCOMPARE(out.at(0), QStringLiteral("Drinks                   5      $ 8.00"));
        QCOMPARE(out.at(1), QStringLiteral("Food                     1     $ 18.00"));
        QCOMPARE(out.last(), QStringLiteral("6"));
        // Without CalcQtyForCats, Drinks shows 2, the number of its lines (Espresso and Water),
        // not the sum of their quantities.
        cfg.CalcQtyForCats = false;
        QVERIFY(bill(QStringLiteral("--"), s, cfg).startsWith(QStringLiteral("Drinks                   2 ")));
    }

    // Item lines appear only where the template has the "--" marker; a template without one gets
    // none.
    void noMarkersNoItems()
    {
        const QString text = bill(QStringLiteral("Head\nTotal <total>"), sampleBill());
        QVERIFY(!text.contains(QStringLiteral("Espresso")));
        QCOMPARE(text, QStringLiteral("Head\r\nTotal                          $ 25.03"));
    }

    // Tag names match in any letter case. At width 16, <total> pads its value to 10 characters, "
    // $ 25.03".
    void tagsIgnoreLetterCase()
    {
        TBillConfig cfg;
        cfg.CharsCount = 16;
        QCOMPARE(bill(QStringLiteral("<TOTAL>|<Total>"), sampleBill(), cfg),
                 QStringLiteral("   $ 25.03|   $ 25.03"));
    }

    // A line goes when its tag has nothing to show. The "kept" column lists the first word of each
    // surviving line, joined by "|".
    void lineRemoval_data()
    {
        QTest::addColumn<double>("discount");
        QTest::addColumn<QString>("discName");
        QTest::addColumn<int>("parts");
        QTest::addColumn<bool>("tax2");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<QString>("kept");
        // The template's first and last lines never go.
        QTest::newRow("nothing set") << 0.0 << "Staff" << 1 << false << false << "first|last";
        QTest::newRow("discount") << 2.0 << "Staff" << 1 << false << false << "first|D|N|last";
        QTest::newRow("discount without name") << 2.0 << "" << 1 << false << false << "first|D|last";
        // A negative discount counts as a surcharge, so the D, N and S lines all stay.
        QTest::newRow("surcharge") << -2.0 << "Late" << 1 << false << false << "first|D|N|S|last";
        // partsCount 3 keeps P, and calcTax[1] keeps only T2 while T3 goes. A payment keeps Pay
        // and adds a Change line after it.
        QTest::newRow("parts, tax 2 and payment")
            << 0.0 << "" << 3 << true << true << "first|P|T2|Pay|Change|last";
    }
    void lineRemoval()
    {
        QFETCH(double, discount);
        QFETCH(QString, discName);
        QFETCH(int, parts);
        QFETCH(bool, tax2);
        QFETCH(bool, paid);
        QFETCH(QString, kept);
        BillSnapshot s = sampleBill();
        s.totals.discount = discount;
        s.totals.discName = discName;
        s.order.partsCount = parts;
        s.totals.calcTax[1] = tax2;
        if (paid)
            s.payments << BillPayment{QStringLiteral("Cash"), BillMediaType::Cash, 30, 4.97, {}, {}, {}};
        const QString tmpl =
            QStringLiteral("first\nD <disctotal>\nN <DiscName>\nS <surchargetotal>\nP <partscount>\n"
                           "T2 <taxtotal2>\nT3 <taxtotal3>\nPay <payment>\nlast");
        QStringList heads;
        for (const QString& l : bill(tmpl, s).split(QStringLiteral("\r\n")))
            heads << l.section(QLatin1Char(' '), 0, 0);
        QCOMPARE(heads.join(QLatin1Char('|')), kept);
    }

    // RemoveTagLine drops the whole line holding the tag, whatever its letter case, along with one
    // line end. It never drops the first or last line of the text.
    void removingATagOnTheFirstOrLastLineDoesNothing()
    {
        QCOMPARE(RemoveTagLine(QStringLiteral("<disctotal>\r\nx"), QStringLiteral("<disctotal>")),
                 QStringLiteral("<disctotal>\r\nx"));
        QCOMPARE(RemoveTagLine(QStringLiteral("x\r\n<disctotal>"), QStringLiteral("<disctotal>")),
                 QStringLiteral("x\r\n<disctotal>"));
        QCOMPARE(RemoveTagLine(QStringLiteral("a\r\nb <DISCTOTAL> c\r\nd"), QStringLiteral("<disctotal>")),
                 QStringLiteral("a\r\nd"));
    }

    // discPerc 10 prints as "10.00%". <total2> is 25.03 × 2 = "EUR 50.06". <totalnet%10> is 10% of
    // 23.50 = 2.35, and <totalnet%12,5> is 12.5% of 23.50 = 2.9375, shown as 2.94. The comma is
    // read as the decimal mark in the percentage.
    void totalsAndDiscountTags()
    {
        BillSnapshot s = sampleBill();
        s.totals.discount = 2.35;
        s.totals.discPerc = 10;
        s.totals.discName = QStringLiteral("Staff");
        s.formats.secondCurrencySign = QStringLiteral("EUR");
        s.formats.secondCurrencyRate = 2;
        TBillConfig cfg;
        cfg.CharsCount = 30;
        const QString text = bill(
            QStringLiteral("x\nDiscount <discrate> <disctotal>\n<discname>|<subtotal>|<total2>|<totalnet%10>|"
                           "<totalnet%12,5>|<taxestotal>|<taxabletotal>\nx"),
            s, cfg);
        QCOMPARE(text, QStringLiteral("x\r\nDiscount 10.00%         $ 2.35\r\nStaff|             $ 23.50|EUR "
                                      "50.06|2.35|2.94|$ 1.53|$ 23.50\r\nx"));
        // A non-zero discount type empties <discrate>, leaving nothing between the brackets.
        s.totals.discTypeId = 1;
        QCOMPARE(bill(QStringLiteral("[<discrate>]"), s, cfg), QStringLiteral("[]"));
    }

    // <totalen> writes the total in words, wrapped at 20 characters. The cents follow as ", 50"
    // and wrap onto their own line.
    void wordsAreWrapped()
    {
        TBillConfig cfg;
        cfg.CharsCount = 20;
        BillSnapshot s = sampleBill();
        s.totals.total = 1234.5;
        QCOMPARE(bill(QStringLiteral("<totalen>"), s, cfg),
                 QStringLiteral("One thousand two\r\nhundred thirty-four\r\n, 50"));
    }

    // Each payment gets a "Payment: <media>" line. The cash change of 1.5 adds a "Change" line.
    // Because processCreditCards is on, the card adds its auth code after "C ", its transaction
    // after "T " and the masked number, each padded to the full 30 characters.
    void paymentBlock()
    {
        BillSnapshot s = sampleBill();
        s.formats.processCreditCards = true;
        s.order.roomCode = QStringLiteral("204");
        s.payments << BillPayment{QStringLiteral("Cash"), BillMediaType::Cash, 20, 1.5, {}, {}, {}}
                   << BillPayment{QStringLiteral("Visa"),
                                  BillMediaType::Card,
                                  5,
                                  0,
                                  QStringLiteral("A1"),
                                  QStringLiteral("T99"),
                                  QStringLiteral("************4242")}
                   << BillPayment{QStringLiteral("Account"), BillMediaType::Account, 3.53, 0, {}, {}, {}};
        TBillConfig cfg;
        cfg.CharsCount = 30;
        const QString text = bill(QStringLiteral("<payment>\nRoom <roomcode>"), s, cfg);
        QCOMPARE(text.split(QStringLiteral("\r\n")), (QStringList{
                                                         QStringLiteral("Payment: Cash          $ 20.00"),
                                                         QStringLiteral("Change                  $ 1.50"),
                                                         QStringLiteral("Payment: Visa           $ 5.00"),
                                                         QStringLiteral("C A1                          "),
                                                         QStringLiteral("T T99                         "),
                                                         QStringLiteral("************4242              "),
                                                         QStringLiteral("Payment: Account        $ 3.53"),
                                                         QStringLiteral("Room 204"),
                                                     }));
    }

    // With the program off, the three loyalty tags stay as literal text. With it on, an open order
    // adds its 3 points to the client's 40 (43). A closed order shows 40, without adding the
    // points again.
    void loyaltyTagsOnlyWithTheProgram()
    {
        BillSnapshot s = sampleBill();
        s.hasClient = true;
        s.client.totalPoints = 40;
        s.order.points = 3;
        const QString tmpl =
            QStringLiteral("<orderloyaltypoints>/<totalloyaltypoints>/<totalwithorderloyaltypoints>");
        QCOMPARE(bill(tmpl, s), tmpl);
        s.formats.useLoyaltyPointsProgram = true;
        QCOMPARE(bill(tmpl, s), QStringLiteral("3/40/43"));
        s.order.open = false;
        QCOMPARE(bill(tmpl, s), QStringLiteral("3/40/40"));
    }

    // orderNoFormat "0000" zero-pads 17 to 0017, and "D-000" turns client type number 5 into
    // D-005. The waitress login is empty here. Outside the order window, the order number, date,
    // time and login tags stay literal, while the client type and table tags still expand.
    void orderTagsOutsideTheOrderWindow()
    {
        BillSnapshot s = sampleBill();
        s.formats.orderNoFormat = QStringLiteral("0000");
        s.order.clientTypeNo = 5;
        s.formats.clientTypeOrderNoFormat = QStringLiteral("D-000");
        const QString tmpl =
            QStringLiteral("<orderno> <clienttypeno> <tableno> <orderdate> <ordertime> <waitresslogin>.");
        QCOMPARE(bill(tmpl, s), QStringLiteral("0017 D-005 12 05.03.2024 18:45 ."));
        s.order.inOrderWindow = false;
        QCOMPARE(bill(tmpl, s),
                 QStringLiteral("<orderno> D-005 12 <orderdate> <ordertime> <waitresslogin>."));
    }

    // The <items> block repeats once per item line: two rows, numbered from 1. The modifier gets
    // no row of its own. MaxItemNameLen 10 cuts "Grilled salmon..." to "Grilled sa" and pads
    // "Espresso" to 10.
    void billItemRows()
    {
        TBillConfig cfg;
        cfg.MaxItemNameLen = 10;
        const QString text = bill(
            QStringLiteral("<items><itemno>. <itemname><itemqty><itemtotal>\n</items>--"), sampleBill(), cfg);
        QCOMPARE(text, QStringLiteral("1. Espresso    2      $ 5.00\r\n2. Grilled sa  1     $ 18.00\r\n--"));
    }

    // An empty <items></items> in an invoice falls back to a default row of four cells: name,
    // quantity, unit price and total. The modifier gets its own row. Names are HTML-escaped.
    void invoiceRowsWithDefaultRowAndModifiers()
    {
        BillSnapshot s = sampleBill();
        s.lines[0].name = QStringLiteral("Caf\u00e9 & <b>cr\u00e8me</b>");
        const QString text =
            ExpandTemplate(QStringLiteral("<table><items></items></table>"), s, TemplateKind::Invoice).text;
        QCOMPARE(text,
                 QStringLiteral("<table>"
                                "<tr><td>Caf\u00e9 &amp; &lt;b&gt;cr\u00e8me&lt;/b&gt;</td><td>2</td><td>$ "
                                "2.50</td><td>$ 5.00</td></tr>"
                                "<tr><td>Grilled salmon with fennel and lemon</td><td>1</td><td>$ "
                                "18.00</td><td>$ 18.00</td></tr>"
                                "<tr><td>Extra lemon</td><td>1</td><td>$ 0.50</td><td>$ 0.50</td></tr>"
                                "</table>"));
    }

    // {$totali} and {$totalf} split -1234.5 into "-1234" and "50". <ptotal> shows the amount
    // without its sign. Payment lines join with <br>. An unknown {$name} becomes "<unknown>". In a
    // custom row the unit price splits into "2" and "50", while the modifier still takes the
    // default row.
    void invoiceDollarTagsAndParts()
    {
        BillSnapshot s = sampleBill();
        s.totals.total = -1234.5;
        s.payments << BillPayment{QStringLiteral("Cash"), BillMediaType::Cash, 20, 1.5, {}, {}, {}};
        const QString text =
            ExpandTemplate(QStringLiteral("{$PropertyName}|{$totali}.{$totalf}|<ptotal>|<payment>|{$unknown}|"
                                          "<items><itempricei>,<itempricef>;</items>"),
                           s, TemplateKind::Invoice)
                .text;
        QCOMPARE(text,
                 QStringLiteral(
                     "Hotel Velmora|-1234.50|$ 1234.50|Payment: Cash $ 20.00<br>Change $ 1.50|<unknown>|"
                     "2,50;18,00;<tr><td>Extra lemon</td><td>1</td><td>$ 0.50</td><td>$ 0.50</td></tr>"));
        // With no payments, <payment> expands to nothing.
        s.payments.clear();
        QCOMPARE(ExpandTemplate(QStringLiteral("[<payment>]"), s, TemplateKind::Invoice).text,
                 QStringLiteral("[]"));
    }

    // The client form expands only client and property tags, so <total> stays literal. The
    // authorized amount is limit minus balance: 50 - 10 = $ 40.00.
    void clientFormKnowsOnlyPropertyAndClient()
    {
        BillSnapshot s = sampleBill();
        s.hasClient = true;
        s.client.fname = QStringLiteral("Ola");
        s.client.accountBalance = 10;
        s.client.accountLimit = 50;
        const QString text =
            ExpandTemplate(
                QStringLiteral("{$clientfirstname} <clientauthorizedamount> <propertycity> <total>"), s,
                TemplateKind::ClientForm)
                .text;
        QCOMPARE(text, QStringLiteral("Ola $ 40.00 Portville <total>"));
    }

    void dataNeverBecomesTagOrScript_data()
    {
        QTest::addColumn<QString>("tmpl");
        QTest::addColumn<int>("kind");
        QTest::newRow("bill with script") << "<% x = 1 %>Guest <clientlastname>!" << int(TemplateKind::Bill);
        QTest::newRow("bill without script") << "Guest <clientlastname>!" << int(TemplateKind::Bill);
        QTest::newRow("braces script") << "{% x = 1 %}Guest <clientlastname>!" << int(TemplateKind::Bill);
    }
    // Client data that looks like script blocks, tags, {$ } tags or quotes is inserted as plain
    // text in every template form, so no script error arises. The block marks around "0" are
    // removed, leaving "--0!".
    void dataNeverBecomesTagOrScript()
    {
        QFETCH(QString, tmpl);
        QFETCH(int, kind);
        BillSnapshot s = sampleBill();
        s.hasClient = true;
        const QString evil =
            QStringLiteral("<% puts(\"x\") %> {% puts(\"y\") %} \"\\ <total> {$total} <propertyname> --") +
            QChar(0xE000) + QStringLiteral("0") + QChar(0xE001);
        s.client.lname = evil;
        const TemplateOutput out = ExpandTemplate(tmpl, s, TemplateKind(kind));
        QCOMPARE(out.scriptError, QString());
        QCOMPARE(out.text,
                 QStringLiteral(
                     "Guest <% puts(\"x\") %> {% puts(\"y\") %} \"\\ <total> {$total} <propertyname> --0!"));
    }

    // In HTML mode, values are escaped and padding becomes &nbsp;. Inside a <table>, each item
    // column becomes a cell holding a span whose class names the column.
    void htmlModeEscapesAndMarksCells()
    {
        BillSnapshot s = sampleBill();
        s.lines.removeLast();
        s.lines[0].name = QStringLiteral("Tea & <i>");
        s.property.name = QStringLiteral("A<B");
        TBillConfig cfg;
        cfg.UseHTMLPrnModule = true;
        cfg.ShowCategories = false;
        cfg.CharsCount = 30;
        const QString text = bill(QStringLiteral("<b><propertyname></b><table>--</table>"), s, cfg);
        QCOMPARE(text,
                 QStringLiteral(
                     "<b>A&lt;B</b><table><tr>"
                     "<td><span class=\"itemname\">Tea &amp; "
                     "&lt;i&gt;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;</span></td>"
                     "<td><span class=\"itemqty\">&nbsp;&nbsp;2</span></td>"
                     "<td><span class=\"itemtotal\">&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;$ 5.00</span></td>"
                     "</tr></table>"));
        // Without a table the text is still rendered as HTML: every value stays escaped, in the
        // item block as well, and the plain layout is kept.
        const QString plain = bill(QStringLiteral("<b><propertyname></b>\r\n--"), s, cfg);
        QVERIFY2(plain.startsWith(QStringLiteral("<b>A&lt;B</b>\r\nTea &amp; &lt;i&gt;")), qPrintable(plain));
        QVERIFY(plain.endsWith(QString(30, QLatin1Char('-'))));
        // With HTML mode off, the same values come out unescaped.
        cfg.UseHTMLPrnModule = false;
        QVERIFY(bill(QStringLiteral("<propertyname>\r\n--"), s, cfg)
                    .startsWith(QStringLiteral("A<B\r\nTea & <i>")));
    }

    // An item name holding the marks that stand for a script block neither runs a block again nor
    // swallows the text around it.
    void scriptMarksInAnItemNameAreDropped()
    {
        // The name carries a complete mark pair and the alt name only an opening mark. Neither may
        // run a block twice or swallow the text around it.
        BillSnapshot s = sampleBill();
        s.lines[0].name = QChar(0xE000) + QStringLiteral("0") + QChar(0xE001) + QStringLiteral("Tea");
        s.lines[0].altName = QChar(0xE000) + QStringLiteral("1");
        TBillConfig cfg;
        cfg.ShowAltName = true;
        const TemplateOutput out = ExpandTemplate(
            QStringLiteral("<% puts(\"[\") %>\r\n--\r\n<% puts(\"]\") %>"), s, TemplateKind::Bill, cfg);
        QCOMPARE(out.scriptError, QString());
        // Each of the two blocks prints exactly once.
        QCOMPARE(out.text.count(QLatin1Char('[')), 1);
        QCOMPARE(out.text.count(QLatin1Char(']')), 1);
        // After the marks are dropped, the name reads "0Tea" and the alt name "1" keeps its own
        // line.
        QVERIFY(out.text.contains(QStringLiteral("\r\n0Tea ")));
        QVERIFY(out.text.contains(QStringLiteral("\r\n1\r\n")));
        // The closing block's output stays last, so the half mark in the alt name swallowed
        // nothing after it.
        QVERIFY(out.text.endsWith(QLatin1Char(']')));
    }

    // The preview and the test bill expand the same sample order; its property lines are the
    // property settings, never a made-up property.
    void previewShowsTheSampleOrderOfTheSettings()
    {
        // Only a name, a phone and one tax rate are set. The preview must show these in the
        // property and tax lines.
        TGlobals g;
        g.Name = QStringLiteral("Demo Inn");
        g.Phone = QStringLiteral("555-0199");
        g.CalcTax = true;
        g.TaxRate = 8;
        const TBillConfig cfg; // the logo is on
        const QString preview = PreviewTestBill(
            DefaultBillTemplate(), SampleBillSnapshot(BillBaseFromSettings(BillSettings{g}), g), cfg);
        QVERIFY2(preview.startsWith(QStringLiteral("<propertylogo>\r\nDemo Inn\r\n")), qPrintable(preview));
        static const QRegularExpression tag(QStringLiteral("<[a-z0-9]+>"));
        // Every tag but <propertylogo> expands in the preview.
        QCOMPARE(preview.count(tag), 1); // only the logo line
        for (const char* part :
             {"Phone: 555-0199", "Table 1 ", " 2 couverts", "Total net", "Sales tax 8.00%", "Espresso"})
            QVERIFY2(preview.contains(QLatin1String(part)), qPrintable(preview));

        // A default TGlobals has no property name, so the line after the logo is empty rather than
        // filled in.
        const TGlobals none;
        const QString bare = PreviewTestBill(
            DefaultBillTemplate(), SampleBillSnapshot(BillBaseFromSettings(BillSettings{none}), none), cfg);
        QVERIFY(bare.startsWith(QStringLiteral("<propertylogo>\r\n\r\n")));
    }

    // Blocks run after the tags expand: the quotes and backslash around "Anna Berg" and "\o/" pass
    // through unchanged. A block may open an if and a later block close it, so only the text in
    // the chosen branch is kept. Total 25.03 > 25 and 2 couverts pick "yes".
    void scriptBlocksRunOnTheExpandedText()
    {
        BillSnapshot s = sampleBill();
        const TemplateOutput out = ExpandTemplate(
            QStringLiteral("Hi \"<server>\" \\o/\n<% for n = 3, 1, -1 do puts(n, \" \") end %>\n"
                           "<% if total > 25 and tags.couverts == 2 then %>yes <total><% else %>no<% end %>"),
            s, TemplateKind::Bill);
        QCOMPARE(out.scriptError, QString());
        QCOMPARE(out.text,
                 QStringLiteral("Hi \"Anna Berg\" \\o/\r\n3 2 1 \r\nyes                          $ 25.03"));
    }

    // The error names the line of the template, however many lines the item block and the tags
    // put before the block.
    void aFailingScriptIsShownWithItsTemplateLine()
    {
        const TemplateOutput out = ExpandTemplate(
            QStringLiteral("Head <propertyname>\n--\n<payment>\n<% local x = 1\nputs(nothing.y) %>\ntail"),
            sampleBill(), TemplateKind::Bill);
        QCOMPARE(out.scriptError, QStringLiteral("line 5: attempt to index a nil value (global 'nothing')"));
        // The text before the failing block is kept, and the error line is appended at the end.
        QVERIFY(out.text.startsWith(QStringLiteral("Head Hotel Velmora\r\n")));
        QVERIFY(out.text.endsWith(
            QStringLiteral("\r\nScript error: line 5: attempt to index a nil value (global 'nothing')")));
    }

    // Scripts see values in their output form. In HTML mode the property name arrives escaped,
    // total is a float, couverts is an integer (2 × 2 = 4), tags.taxrate is 6.5 and the client
    // balance is a number.
    void scriptsReadTheValuesInTheOutputsForm()
    {
        BillSnapshot s = sampleBill();
        s.property.name = QStringLiteral("A<B");
        s.hasClient = true;
        s.client.accountBalance = 12.5;
        TBillConfig cfg;
        cfg.UseHTMLPrnModule = true;
        const TemplateOutput out = ExpandTemplate(
            QStringLiteral("<% puts(propertyname, \"|\", math.type(total), \"|\", couverts * 2, \"|\", "
                           "tags.taxrate, \"|\", type(clientaccountbalance)) %>"),
            s, TemplateKind::Bill, cfg);
        QCOMPARE(out.scriptError, QString());
        QCOMPARE(out.text, QStringLiteral("A&lt;B|float|4|6.5|number"));
    }
};

VELMORA_TEST_MAIN(TstTemplateEngine)
#include "tst_templateengine.moc"
