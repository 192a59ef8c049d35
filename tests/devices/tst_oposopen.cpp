/*
 * Opening of OPOS-style devices is checked against in-process simulators: each test names a device
 * "simulator" in the configuration, gets its SimState through AppSimulators and drives
 * OposOpenDevice or OposHandle through a ConfiguredDeviceFactory. The simulator records every call
 * in order, so tests check the open, claim and enable sequence and its teardown as well as the
 * messages the ScriptedPrompter collects. Failures are injected by setting fields on SimState
 * before opening, and results read afterwards from its calls, live and displayed members. init
 * resets both the simulators and the configuration before each test so that no state carries over
 * from one test to the next.
 */
#include "devices/DeviceConfig.h"
#include "devices/DeviceFactory.h"
#include "devices/OposOpen.h"
#include "devices/SimDevices.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"

using namespace velmora;
using velmora::test::ScriptedPrompter;

// The declaration lets DeviceKind serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(velmora::DeviceKind)

class TstOposOpen : public QObject
{
    Q_OBJECT

    DeviceConfig m_config;
    // The factory keeps a pointer to m_config, and declaring it after m_config makes sure the
    // configuration is constructed first.
    ConfiguredDeviceFactory m_factory{&m_config};

    // The helper points the configuration entry for this kind and name at the simulator service
    // and returns the shared simulator state, which a test changes before opening and inspects
    // afterwards.
    std::shared_ptr<SimState> sim(DeviceKind kind, const QString& name)
    {
        m_config.setValue(DeviceSection(kind), name, QStringLiteral("simulator"));
        return AppSimulators().state(kind, name);
    }

private slots:
    void init()
    {
        AppSimulators().clear();
        // The configuration is assigned in place rather than replaced, so the address m_factory
        // holds stays valid.
        m_config = DeviceConfig();
    }

    // Each row gives the device kind, the step to make fail, the OPOS result code to inject and
    // the exact single message expected.
    void failuresShowTheirMessageAndReleaseTheDevice_data()
    {
        QTest::addColumn<DeviceKind>("kind");
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        const auto P = DeviceKind::Printer;
        // Every claim failure ends with this advice, whatever its code.
        const QString claimTail = QStringLiteral("\nTry to close all programs using this device.\n"
                                                 "Or restart computer if you still see this error message.");
        QTest::newRow("open 104")
            << P << "open" << 104
            << "Could not establish a connection to the corresponding OPOS Service Object.\n"
               "Install the drivers supplied by the manufacturer of this Printer.";
        QTest::newRow("open 106")
            << DeviceKind::CashDrawer << "open" << 106
            << "Cash Drawer is already open.\nTry to close all applications using this device.";
        QTest::newRow("open 107") << DeviceKind::LineDisplay << "open" << 107
                                  << "Line Display is not connected to the system or is not powered on.";
        QTest::newRow("open 108") << DeviceKind::Scanner << "open" << 108 << "Scanner is off-line.";
        QTest::newRow("open 109")
            << DeviceKind::Msr << "open" << 109
            << "Specified Logical Device Name (LDN) not found for MSR\nSpecify valid LDN for device "
               "or create new LDN using OPOS setup utility supplied by manufacturer of this device.";
        // Codes without their own wording get a generic message that names the device, the code
        // and the command that failed.
        QTest::newRow("open other") << DeviceKind::FiscalPrinter << "open" << 111
                                    << "Printer returned an error with code 111 after calling Open command.";
        QTest::newRow("claim 102") << P << "claim" << 102
                                   << QStringLiteral(
                                          "Printer is already exclusively used by another program.") +
                                          claimTail;
        QTest::newRow("claim 106") << P << "claim" << 106
                                   << QStringLiteral("Printer cannot be claimed for exclusive access") +
                                          claimTail;
        QTest::newRow("claim 112")
            << DeviceKind::CashDrawer << "claim" << 112
            << QStringLiteral("Cash Drawer is already exclusively used by another program.\n"
                              "This program did not release the device after specified timeout.") +
                   claimTail;
        QTest::newRow("claim other")
            << P << "claim" << 111
            << QStringLiteral("Printer returned an error with code 111 after calling Claim command.") +
                   claimTail;
        // The enable row only sets enableFails, so its result value of 0 is never used.
        QTest::newRow("enable") << DeviceKind::Scanner << "enable" << 0 << "Scanner cannot be enabled.";
    }
    void failuresShowTheirMessageAndReleaseTheDevice()
    {
        QFETCH(DeviceKind, kind);
        QFETCH(QString, step);
        QFETCH(int, result);
        QFETCH(QString, message);
        // Only the step the row names receives a failure; the others keep their defaults.
        auto s = sim(kind, QStringLiteral("Dev"));
        if (step == QLatin1String("open")) s->openResult = OposResult(result);
        if (step == QLatin1String("claim")) s->claimResult = OposResult(result);
        if (step == QLatin1String("enable")) s->enableFails = true;

        ScriptedPrompter prompter;
        // Opening fails as a whole and leaves exactly one message with the prompter.
        QVERIFY(!OposOpenDevice(kind, QStringLiteral("Dev"), kClaimTimeoutMs, prompter, m_factory));
        QCOMPARE(prompter.errors, QStringList{message});
        // Whichever step failed, the last three recorded calls are disable, release and close, so
        // teardown always runs in full and in that order.
        QCOMPARE(
            s->calls.mid(s->calls.size() - 3),
            (QStringList{QStringLiteral("enable 0"), QStringLiteral("release"), QStringLiteral("close")}));
        // After the failure the simulated device is no longer held open.
        QVERIFY(!s->live);
    }

    void creationAndVersionFailuresStopBeforeOpening()
    {
        auto s = sim(DeviceKind::Printer, QStringLiteral("P"));
        // A creation failure stops the open with a message telling the user to install OPOS CCO.
        s->failCreate = true;
        ScriptedPrompter prompter;
        QVERIFY(!OposOpenDevice(DeviceKind::Printer, QStringLiteral("P"), 1000, prompter, m_factory));
        QCOMPARE(prompter.errors.value(0),
                 QStringLiteral("The following error occurred during creation of Printer:\n"
                                "Error: Class not registered\n"
                                "Download and install the latest version of OPOS CCO."));
        s->failCreate = false;
        s->version = 1008999; // 1.8
        // The version check refuses 1008999 and accepts 1009000, so 1009000 is the lowest accepted
        // value.
        QVERIFY(!OposOpenDevice(DeviceKind::Printer, QStringLiteral("P"), 1000, prompter, m_factory));
        // Each failed open appends its own message, so the second message sits at index 1.
        QCOMPARE(prompter.errors.value(1),
                 QStringLiteral("You are using very old version of OPOS Common Control "
                                "Objects for Printer\nDownload and install the latest version of OPOS CCO."));
        // Neither the creation failure nor the version failure reaches the device, so not a single
        // call is recorded.
        QVERIFY(s->calls.isEmpty());
        s->version = 1009000; // 1.9 is enough
        QVERIFY(OposOpenDevice(DeviceKind::Printer, QStringLiteral("P"), 1000, prompter, m_factory));
    }

    void unknownNamesAndServicesFailAtOpen()
    {
        m_config.setValue(QStringLiteral("CashDrawer"), QStringLiteral("Odd"),
                          QStringLiteral("teleport 1.2.3.4"));
        ScriptedPrompter prompter;
        // A name missing from the configuration fails with the LDN-not-found message for the kind.
        QVERIFY(
            !OposOpenDevice(DeviceKind::CashDrawer, QStringLiteral("Nowhere"), 1000, prompter, m_factory));
        QVERIFY(prompter.errors.value(0).startsWith(
            QStringLiteral("Specified Logical Device Name (LDN) not found for Cash Drawer")));
        // A known name with an unknown service fails like open code 104, with the connection
        // message.
        QVERIFY(!OposOpenDevice(DeviceKind::CashDrawer, QStringLiteral("Odd"), 1000, prompter, m_factory));
        QVERIFY(prompter.errors.value(1).startsWith(QStringLiteral("Could not establish a connection")));
    }

    void handleKeepsTheDeviceUntilRenamedOrDestroyed()
    {
        auto a = sim(DeviceKind::CashDrawer, QStringLiteral("A"));
        auto b = sim(DeviceKind::CashDrawer, QStringLiteral("B"));
        ScriptedPrompter prompter;
        {
            OposHandle<OposCashDrawer> handle(DeviceKind::CashDrawer);
            OposCashDrawer* first = handle.ensureOpen(QStringLiteral("A"), prompter, m_factory);
            QVERIFY(first);
            // Asking again for the same name returns the same object, and no new calls follow the
            // first three.
            QCOMPARE(handle.ensureOpen(QStringLiteral("A"), prompter, m_factory), first);
            QCOMPARE(a->calls, (QStringList{QStringLiteral("open A"), QStringLiteral("claim 1000"),
                                            QStringLiteral("enable 1")}));
            // Switching to another name tears A down completely with disable, release and close
            // before B is opened.
            QVERIFY(handle.ensureOpen(QStringLiteral("B"), prompter, m_factory));
            QCOMPARE(a->calls.mid(3), (QStringList{QStringLiteral("enable 0"), QStringLiteral("release"),
                                                   QStringLiteral("close")}));
        }
        // Leaving the scope destroyed the handle, which tore B down in the same order.
        QCOMPARE(b->calls.mid(3), (QStringList{QStringLiteral("enable 0"), QStringLiteral("release"),
                                               QStringLiteral("close")}));
        QVERIFY(prompter.errors.isEmpty());
    }

    void scannerDeliversOneLabelPerEnablingOfDataEvents()
    {
        sim(DeviceKind::Scanner, QStringLiteral("S"));
        ScriptedPrompter prompter;
        OposHandle<OposScanner> handle(DeviceKind::Scanner);
        OposScanner* scanner = handle.ensureOpen(QStringLiteral("S"), prompter, m_factory);
        QVERIFY(scanner);
        QStringList got;
        scanner->onData = [&](const QString& label) { got << label; };
        scanner->setDecodeData(true);
        // Labels fed while data events are off are held back rather than dropped.
        QVERIFY(SimFeedLabel(QStringLiteral("S"), QStringLiteral("4006381333931")));
        QVERIFY(SimFeedLabel(QStringLiteral("S"), QStringLiteral("12345670")));
        QVERIFY(got.isEmpty()); // data events are off: the labels wait
        scanner->setDataEventEnabled(true);
        // Enabling data events delivers exactly one waiting label and switches data events off
        // again, so the second label waits for the next enabling.
        QCOMPARE(got, QStringList{QStringLiteral("4006381333931")});
        QVERIFY(!scanner->dataEventEnabled());
        scanner->setDataEventEnabled(true);
        QCOMPARE(got, (QStringList{QStringLiteral("4006381333931"), QStringLiteral("12345670")}));
    }

    void cardReaderDeliversParsedDataAndErrors()
    {
        sim(DeviceKind::Msr, QStringLiteral("M"));
        ScriptedPrompter prompter;
        // The handle is built with the card-reader claim timeout, and the simulator records it as
        // the claim value of 3000.
        OposHandle<OposMsr> handle(DeviceKind::Msr, kMsrClaimTimeoutMs);
        OposMsr* msr = handle.ensureOpen(QStringLiteral("M"), prompter, m_factory);
        QVERIFY(msr);
        QCOMPARE(AppSimulators().state(DeviceKind::Msr, QStringLiteral("M"))->calls.value(1),
                 QStringLiteral("claim 3000"));
        QList<MsrData> cards;
        QList<MsrError> errors;
        msr->onData = [&](const MsrData& d) { cards << d; };
        msr->onError = [&](const MsrError& e) { errors << e; };
        MsrData card;
        card.track1 = QStringLiteral("B4111111111111111^DOE/JOHN^2512");
        card.accountNumber = QStringLiteral("4111111111111111");
        card.surname = QStringLiteral("DOE");
        msr->setDecodeData(true);
        // Data events are enabled again before each feed, so every card or error finds them on.
        msr->setDataEventEnabled(true);
        SimFeedCard(QStringLiteral("M"), card);
        QCOMPARE(cards.size(), 1);
        // With decoding on but parsing off, the raw track arrives and the parsed fields stay
        // empty.
        QCOMPARE(cards[0].accountNumber, QString()); // parsing is off: tracks only
        QCOMPARE(cards[0].track1, card.track1);
        // Once parsing is on, the parsed fields such as the surname are filled in from the same
        // card.
        msr->setParseDecodeData(true);
        msr->setDataEventEnabled(true);
        SimFeedCard(QStringLiteral("M"), card);
        QCOMPARE(cards.value(1).surname, QStringLiteral("DOE"));
        msr->setDataEventEnabled(true);
        // A card error goes to onError rather than onData, and its extended result code arrives
        // unchanged.
        SimFeedCardError(QStringLiteral("M"), MsrError{114, 201, 2});
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors[0].extendedResultCode, 201);
    }

    void operationsOfADisabledDeviceFail()
    {
        auto s = sim(DeviceKind::LineDisplay, QStringLiteral("Pole"));
        ScriptedPrompter prompter;
        OposHandle<OposLineDisplay> handle(DeviceKind::LineDisplay);
        OposLineDisplay* d = handle.ensureOpen(QStringLiteral("Pole"), prompter, m_factory);
        QVERIFY(d);
        QCOMPARE(d->displayTextAt(1, 0, QStringLiteral("Welcome"), DisplayAttribute::Blink),
                 OposResult::Success);
        d->setDeviceEnabled(false);
        // A disabled device refuses the call with Disabled, and nothing reaches the simulator,
        // which still shows only the first text.
        QCOMPARE(d->clearText(), OposResult::Disabled);
        QCOMPARE(s->displayed, QStringList{QStringLiteral("Welcome")});
        // The injected result is returned by the next operation once the device is enabled again.
        s->operationResult = OposResult::Failure;
        d->setDeviceEnabled(true);
        QCOMPARE(d->displayText(QStringLiteral("x"), DisplayAttribute::Normal), OposResult::Failure);
    }
};

VELMORA_TEST_MAIN(TstOposOpen)
#include "tst_oposopen.moc"
