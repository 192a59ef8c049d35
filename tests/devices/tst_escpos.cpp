// What the ESC/POS back end sends and how it learns that a printer cannot print: text in the
// device's code page with data that cannot carry commands, and the status asked around each job.
#include "devices/CodePage.h"
#include "devices/DeviceConfig.h"
#include "devices/DeviceFactory.h"
#include "devices/EscPos.h"
#include "devices/OposOpen.h"
#include "support/PrinterSim.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"

using namespace velmora;
using velmora::test::PrinterSim;
using velmora::test::ScriptedPrompter;

namespace {

// One print job as the bill printer sends it: a transaction with the text and a cut.
OposResult printJob(OposPosPrinter& p, const QString& text)
{
    // Each step returns its result at once when it is not ok, so a failure skips every later step,
    // including ending the transaction; the first result that is not ok becomes the job's result.
    if (const OposResult r = p.transactionPrint(PrinterStation::Receipt, TransactionControl::Transaction);
        !ok(r))
        return r;
    if (const OposResult r = p.printNormal(PrinterStation::Receipt, text); !ok(r)) return r;
    if (const OposResult r = p.cutPaper(100); !ok(r)) return r;
    // Ending the transaction with Normal is the last call, and its result stands for the whole job
    // once the text and the cut were accepted.
    return p.transactionPrint(PrinterStation::Receipt, TransactionControl::Normal);
}

} // namespace

class TstEscPos : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives a code page name, the text to encode and the exact bytes expected; the names
    // "CP858" and "PC858" both resolve to the same page.
    void textIsEncodedInTheDevicesCodePageAndDataCarriesNoCommands_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("euro in 1252") << "CP1252" << QString::fromUtf8("€ 5") << QByteArray("\x80 5");
        QTest::newRow("e acute in 1252") << "CP1252" << QString::fromUtf8("Café") << QByteArray("Caf\xE9");
        QTest::newRow("euro in 858") << "CP858" << QString::fromUtf8("€") << QByteArray("\xD5");
        QTest::newRow("e acute in 858") << "PC858" << QString::fromUtf8("é") << QByteArray("\x82");
        // A character the page lacks becomes '?', while its neighbours still map, so "€ é" in
        // CP437 keeps the é byte and loses only the euro sign.
        QTest::newRow("missing in 437") << "CP437" << QString::fromUtf8("€ é") << QByteArray("? \x82");
        QTest::newRow("no such character") << "CP1252" << QString::fromUtf8("a☺b") << QByteArray("a?b");
        // ESC p 0 25 250 in a name would kick the drawer; ESC @, GS V and DLE EOT reset, cut, ask.
        QTest::newRow("drawer kick in a name")
            << "CP1252" << QString::fromLatin1("Tea\x1Bp\x00\x19\xFA", 8) << QByteArray("Teap\xFA");
        // ESC, GS, DLE and the low control bytes after them are removed, which leaves only the
        // printable letters of each would-be command.
        QTest::newRow("reset, cut, status request")
            << "CP1252" << QStringLiteral("a\x1B@b\x1DVAc\x10\x04\x01") << QByteArray("a@bVAc");
        // C1 controls in U+0080 to U+009F and DEL are stripped as well, not only the ASCII
        // controls below space.
        QTest::newRow("C1 controls and DEL")
            << "CP1252" << QStringLiteral("x\u009B1m\u007Fy") << QByteArray("x1my");
        // CR LF and a lone CR each become one LF, a plain LF stays, the tab becomes a space and
        // the form feed is dropped: "a\r\nb\rc\nd\te\ff" yields "a\nb\nc\nd ef".
        QTest::newRow("line breaks stay, tab is a blank")
            << "CP1252" << QStringLiteral("a\r\nb\rc\nd\te\ff") << QByteArray("a\nb\nc\nd ef");
    }
    void textIsEncodedInTheDevicesCodePageAndDataCarriesNoCommands()
    {
        QFETCH(QString, page);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        // The lookup returns an empty result for an unknown page, which is tested below, so the
        // dereference is only reached after QVERIFY passes.
        const auto codePage = FindCodePage(page);
        QVERIFY(codePage);
        QCOMPARE(escpos::text(text, *codePage), bytes);
    }

    // initialize emits a reset followed by a code-page select, and the Decoder follows that select
    // to turn bytes back into text; without the select the decoder keeps its power-on page.
    void initialisationSelectsTheCodePageAndTheDecoderReadsIt()
    {
        // The lower-case name also resolves, so page names are looked up regardless of case.
        const auto cp858 = FindCodePage(QStringLiteral("cp858"));
        QVERIFY(cp858);
        // Both sequences are ESC @ then ESC t and differ only in the final byte, the page number;
        // the no-argument form selects a default page.
        QCOMPARE(escpos::initialize(*cp858), QByteArray::fromHex("1b401b7413"));
        QCOMPARE(escpos::initialize(), QByteArray::fromHex("1b401b7410"));
        QVERIFY(!FindCodePage(QStringLiteral("CP9999")));

        // The Decoder keeps the selected page across feed calls and reports each line without its
        // trailing newline through onLine.
        escpos::Decoder d;
        QStringList lines;
        d.onLine = [&](const QString& l) { lines << l; };
        const QString text = QString::fromUtf8("€ 3,50 Café\n");
        d.feed(escpos::initialize(*cp858) + escpos::text(text, *cp858));
        // Text encoded without a page uses the same default page that initialize() selects, so it
        // decodes to the same line as the CP858 pair.
        d.feed(escpos::initialize() + escpos::text(text));
        // Without ESC t the printer stays on its power-on page, where 0x80 is "Ç".
        d.feed(QByteArray("\x1B@", 2) + escpos::text(text));
        // The third line shows the same bytes read on the power-on page, so the euro and é bytes
        // turn into other characters.
        QCOMPARE(lines, (QStringList{QString::fromUtf8("€ 3,50 Café"), QString::fromUtf8("€ 3,50 Café"),
                                     QString::fromUtf8("Ç 3,50 CafΘ")}));
    }

    // Each row holds the three answer bytes in the order DLE EOT 1, 2, 4 and the single problem
    // ReadPrinterStatus should report.
    void statusAnswersNameWhatStopsThePrinter_data()
    {
        QTest::addColumn<QByteArray>("answers"); // DLE EOT 1, 2, 4
        QTest::addColumn<int>("problem");
        using P = escpos::PrinterProblem;
        QTest::newRow("ready, drawer open") << QByteArray("\x16\x12\x12") << int(P::None);
        // A near-end paper warning alone does not stop printing, so it reports None.
        QTest::newRow("paper near end only") << QByteArray("\x12\x12\x1E") << int(P::None);
        QTest::newRow("offline") << QByteArray("\x1A\x12\x12") << int(P::Offline);
        // This row, the paper-end row and the error row share their first byte with the offline
        // row but name a different problem, so a cause found in the later answers takes precedence
        // over Offline.
        QTest::newRow("cover open") << QByteArray("\x1A\x16\x12") << int(P::CoverOpen);
        QTest::newRow("paper end") << QByteArray("\x1A\x32\x72") << int(P::PaperOut);
        QTest::newRow("error") << QByteArray("\x1A\x52\x12") << int(P::Error);
        // Missing bytes or a byte that is not a status answer give NoAnswer rather than a guess
        // from partial data.
        QTest::newRow("too few bytes") << QByteArray("\x12\x12") << int(P::NoAnswer);
        QTest::newRow("not a status byte") << QByteArray("A\x12\x12") << int(P::NoAnswer);
    }
    void statusAnswersNameWhatStopsThePrinter()
    {
        QFETCH(QByteArray, answers);
        QFETCH(int, problem);
        QCOMPARE(int(escpos::ReadPrinterStatus(answers)), problem);
    }

    // A printer that cannot print fails the job with the reason, over TCP and over a serial line;
    // once it is ready again the next job prints.
    void aPrinterThatCannotPrintFailsTheJobWithTheReason_data()
    {
        // Each row gives the transport, the simulator state command to apply before the second
        // job, the expected result code and the expected lastErrorText.
        QTest::addColumn<bool>("serial");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("reason");
        // Every scenario runs once over TCP and once over the serial pseudo-terminal, and the row
        // name is prefixed with the transport.
        for (const bool serial : {false, true}) {
            const char* line = serial ? "serial, " : "tcp, ";
            QTest::addRow("%sout of paper", line)
                << serial << "paper-out" << int(OposResult::Extended) << "is out of paper";
            QTest::addRow("%scover open", line)
                << serial << "cover-open" << int(OposResult::Extended) << "has its cover open";
            QTest::addRow("%sswitched off", line)
                << serial << "off" << int(OposResult::Timeout) << "does not answer";
            // The slow delay of 1500 lies above the statustimeout of 400 set in the configuration
            // below, so the job times out; 50 lies within it, so the job succeeds and leaves an
            // empty reason.
            QTest::addRow("%sslower than the timeout", line)
                << serial << "slow 1500" << int(OposResult::Timeout) << "does not answer";
            QTest::addRow("%sslow within the timeout", line)
                << serial << "slow 50" << int(OposResult::Success) << "";
        }
    }
    void aPrinterThatCannotPrintFailsTheJobWithTheReason()
    {
        QFETCH(bool, serial);
        QFETCH(QString, state);
        QFETCH(int, result);
        QFETCH(QString, reason);
        PrinterSim sim;
        QVERIFY(sim.start());
        DeviceConfig config;
        // The serial form uses the simulator's pseudo-terminal path behind "serial:", and the TCP
        // form uses the simulator's own TCP address.
        const QString address = serial ? QStringLiteral("serial:") + sim.pty : sim.tcpAddress();
        // The entry value is the service "escpos", the address and the statustimeout option that
        // bounds the wait for status answers.
        config.setValue(QStringLiteral("POSPrinter"), QStringLiteral("Receipt"),
                        QStringLiteral("escpos ") + address + QStringLiteral(" statustimeout=400"));
        ConfiguredDeviceFactory factory(&config);
        ScriptedPrompter prompter;
        OposHandle<OposPosPrinter> handle(DeviceKind::Printer);
        // ensureOpen opens the device through the factory, and the prompter collects any error
        // messages instead of showing them.
        OposPosPrinter* p = handle.ensureOpen(QStringLiteral("Receipt"), prompter, factory);
        QVERIFY(p);
        // The first job runs while the printer is ready and proves the connection before the state
        // changes.
        QCOMPARE(printJob(*p, QStringLiteral("first\n")), OposResult::Success);

        // The simulator answers a state command with a reply starting "ok" once it has applied it.
        QVERIFY(sim.command(state).startsWith(QStringLiteral("ok")));
        QCOMPARE(int(printJob(*p, QStringLiteral("second\n"))), result);
        // lastErrorText carries the reason after a failure and is empty after a success.
        QCOMPARE(p->lastErrorText(), reason);
        QVERIFY(sim.command(QStringLiteral("ready")).startsWith(QStringLiteral("ok")));
        // After a failure the handle is released and reopened; after a success the same device
        // object keeps printing.
        if (result != int(OposResult::Success)) {
            // The bill printer lets a failed device go: opened afresh, it prints again.
            handle.release();
            p = handle.ensureOpen(QStringLiteral("Receipt"), prompter, factory);
            QVERIFY(p);
        }
        QCOMPARE(printJob(*p, QStringLiteral("third\n")), OposResult::Success);
        // Output reaches the simulator asynchronously, so the test waits for the third job before
        // checking the earlier jobs.
        QTRY_VERIFY(sim.printout().contains(QStringLiteral("| third")));
        // Failing jobs report through their result and lastErrorText, not through the prompter,
        // and the reopen raised no error either.
        QVERIFY(prompter.errors.isEmpty());
        QVERIFY(sim.printout().contains(QStringLiteral("| first")));
        // The second job's text appears only when it succeeded, so a failed job prints nothing.
        QCOMPARE(sim.printout().contains(QStringLiteral("| second")), result == int(OposResult::Success));
    }

    void aDrawerWhosePrinterWasSwitchedOffAndOnConnectsAgain()
    {
        PrinterSim sim;
        QVERIFY(sim.start({QStringLiteral("--drawer-close-ms"), QStringLiteral("0")}));
        DeviceConfig config;
        config.setValue(QStringLiteral("CashDrawer"), QStringLiteral("Drawer"),
                        QStringLiteral("escpos ") + sim.tcpAddress() + QStringLiteral(" statustimeout=400"));
        ConfiguredDeviceFactory factory(&config);
        ScriptedPrompter prompter;
        OposHandle<OposCashDrawer> handle(DeviceKind::CashDrawer);
        OposCashDrawer* d = handle.ensureOpen(QStringLiteral("Drawer"), prompter, factory);
        QVERIFY(d);
        // The first kick happens while the printer is on.
        QCOMPARE(d->openDrawer(), OposResult::Success);
        // The printer goes off and comes back; the next kick succeeds on the same drawer object
        // without releasing or reopening the handle.
        QVERIFY(sim.command(QStringLiteral("off")).startsWith(QStringLiteral("ok")));
        QVERIFY(sim.command(QStringLiteral("ready")).startsWith(QStringLiteral("ok")));
        QCOMPARE(d->openDrawer(), OposResult::Success);
        // Both kicks must reach the simulator, which proves the second one went over the renewed
        // connection.
        QTRY_COMPARE(sim.printout().count(QStringLiteral("[drawer opened]")), 2);
        QVERIFY(sim.command(QStringLiteral("off")).startsWith(QStringLiteral("ok")));
        // While the printer is off, the drawer fails with Timeout and the same "does not answer"
        // reason the printer uses.
        QCOMPARE(d->openDrawer(), OposResult::Timeout);
        QCOMPARE(d->lastErrorText(), QStringLiteral("does not answer"));
    }

    // A file address has no way back from the printer: the job counts as done once written.
    void aDeviceFileCannotAnswerAndKeepsPrintingBlind()
    {
        PrinterSim sim;
        // The simulator starts out of paper, yet the job below still succeeds because a file
        // address reads no status back.
        QVERIFY(sim.start({QStringLiteral("--state"), QStringLiteral("paper-out")}));
        DeviceConfig config;
        config.setValue(QStringLiteral("POSPrinter"), QStringLiteral("Receipt"),
                        QStringLiteral("escpos file:") + sim.pty + QStringLiteral(" codepage=CP858"));
        ConfiguredDeviceFactory factory(&config);
        ScriptedPrompter prompter;
        OposHandle<OposPosPrinter> handle(DeviceKind::Printer);
        OposPosPrinter* p = handle.ensureOpen(QStringLiteral("Receipt"), prompter, factory);
        QVERIFY(p);
        QCOMPARE(printJob(*p, QString::fromUtf8("Café €\n")), OposResult::Success);
        // The simulator marks the text as not printed because it is out of paper, and the text
        // reads back intact, which shows the codepage option reached the encoder.
        QTRY_VERIFY(sim.printout().contains(QString::fromUtf8("[not printed] Café €")));
    }
};

VELMORA_TEST_MAIN(TstEscPos)
#include "tst_escpos.moc"
