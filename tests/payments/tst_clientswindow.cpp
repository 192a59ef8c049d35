// The Clients window offscreen: choosing in each mode, editing with refusals, the read-only
// mode, files (with SANE's test scanner), deposits and the card listeners.
#include "PaymentFixture.h"
#include "payments/ClientFiles.h"
#include "payments/PaymentSession.h"
#include "payments/ui/TfrmChooseClientType.h"
#include "payments/ui/TfrmClientTypes.h"
#include "payments/ui/TfrmClients.h"
#include "support/TestMain.h"
#include "support/WidgetFinder.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace velmora;
using velmora::test::child;
using velmora::test::PaymentFixture;

Q_DECLARE_METATYPE(ClientChooseMode)

namespace {
// Looks up a push button by object name and fails the current test if the button is hidden or
// disabled. Only after both checks pass does it click. QVERIFY2 leaves through a plain return, so
// this helper must stay void.
void click(QWidget& w, const char* name)
{
    QPushButton* b = child<QPushButton>(w, name);
    QVERIFY2(!b->isHidden(), name); // a button on another tab page is not visible, only not hidden
    QVERIFY2(b->isEnabled(), name);
    b->click();
}
// Sets the text directly rather than sending key events. QLineEdit then emits textChanged but not
// textEdited, so the window sees only the programmatic change.
void type(QWidget& w, const char* name, const QString& text)
{
    auto* e = child<QLineEdit>(w, name);
    e->setText(text);
}

// Adds to PaymentFixture the settings and hooks that TfrmClients is built with. The preset user is
// an administrator who may delete deposits, as worker 1. With this user every editing button is
// present unless a test turns that off before calling window().
struct WindowFixture : PaymentFixture
{
    WindowFixture()
    {
        settings.isAdmin = true;
        settings.canDeleteDeposit = true;
        settings.workerId = 1;
        // Records each path the window asks to open instead of opening it, and reports success.
        // This lets filesAddViewScanDelete read back exactly the file the window produced.
        clientHooks.openFile = [this](const QString& path) {
            opened << path;
            return true;
        };
    }
    // Inserts a client with zero balance and zero limit, then returns the generated clientid. A
    // discount of 0 or less is stored as NULL rather than 0. For example, namedClient("Bob",
    // "Baker", 7.5) stores disc_perc 7.5, while the default argument stores NULL.
    int namedClient(const QString& fname, const QString& lname, double discount = 0)
    {
        return db().insertReturning(QStringLiteral("insert into Client (fname, lname, accountbalance, "
                                                   "accountlimit, disc_perc) values (:f, :l, 0, "
                                                   "0, "
                                                   ":d) returning clientid"),
                                    {{QStringLiteral("f"), fname},
                                     {QStringLiteral("l"), lname},
                                     {QStringLiteral("d"), discount > 0 ? QVariant(discount) : QVariant()}});
    }
    // Builds and shows the window with the fixture's current settings and hooks. Every test below
    // changes f.settings or f.clientHooks before calling this. target is the order id used by
    // ChooseForOrder; the other modes get 0.
    std::unique_ptr<TfrmClients> window(ClientChooseMode mode = ClientChooseMode::None, int target = 0)
    {
        auto w = std::make_unique<TfrmClients>(db(), prompter, settings, clientHooks, mode, target);
        w->show();
        return w;
    }
    ClientsWindowSettings settings;
    ClientsWindowHooks clientHooks;
    // Paths handed to the openFile hook, in call order.
    QStringList opened;
};
} // namespace

class TstClientsWindow : public QObject
{
    Q_OBJECT
private slots:
    // Pairs each choose mode with the caption that btnChoose must show in that mode.
    void choosesInEachMode_data()
    {
        QTest::addColumn<ClientChooseMode>("mode");
        QTest::addColumn<QString>("caption");
        QTest::newRow("new order") << ClientChooseMode::NewOrder << QStringLiteral("New Order");
        QTest::newRow("for order") << ClientChooseMode::ChooseForOrder << QStringLiteral("Choose for Order");
        QTest::newRow("for reservation")
            << ClientChooseMode::ChooseForReservation << QStringLiteral("Choose for Reservation");
        QTest::newRow("for stay") << ClientChooseMode::ChooseForStay << QStringLiteral("Choose for Stay");
    }
    // Two clients exist; searching "bak" must leave only Baker, which shows the search ignores
    // case. Choosing then emits chosen with Bob's id in every mode. Only ChooseForOrder writes the
    // client and that client's 7.5 discount onto the order.
    void choosesInEachMode()
    {
        QFETCH(ClientChooseMode, mode);
        QFETCH(QString, caption);
        WindowFixture f;
        f.namedClient(QStringLiteral("Ann"), QStringLiteral("Archer"));
        const int bob = f.namedClient(QStringLiteral("Bob"), QStringLiteral("Baker"), 7.5);
        const int order = f.order(50);
        // The order exists in every row of the data table, so the modes that get target 0 can show
        // they leave it untouched.
        auto w = f.window(mode, mode == ClientChooseMode::ChooseForOrder ? order : 0);
        QCOMPARE(child<QPushButton>(*w, "btnChoose")->text(), caption);
        QSignalSpy chosen(w.get(), &TfrmClients::chosen);
        type(*w, "edtSearch", QStringLiteral("bak"));
        click(*w, "btnFind");
        QCOMPARE(child<QTableWidget>(*w, "grdClients")->rowCount(), 1);
        click(*w, "btnChoose");
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().toInt(), bob);
        const auto row =
            f.db().rows(QStringLiteral("select clientid, disc_perc from SOrder where orderid=:o"),
                        {{QStringLiteral("o"), order}});
        const bool forOrder = mode == ClientChooseMode::ChooseForOrder;
        // A NULL clientid also reads as 0 through toInt, so the non-order modes pass whether the
        // column is NULL or 0.
        QCOMPARE(row.first().value(0).toInt(), forOrder ? bob : 0);
        if (forOrder) QCOMPARE(row.first().value(1).toDouble(), 7.5);
    }

    // With the order set to status 1, choosing it for that order must give exactly one error and
    // no chosen signal. No search is run first, so btnChoose acts on whatever the window selects
    // when it opens.
    void chooseForAClosedOrderIsRefused()
    {
        WindowFixture f;
        f.namedClient(QStringLiteral("Bob"), QStringLiteral("Baker"));
        const int order = f.order(50);
        f.db().exec(QStringLiteral("update SOrder set status=1 where orderid=:o"),
                    {{QStringLiteral("o"), order}});
        auto w = f.window(ClientChooseMode::ChooseForOrder, order);
        QSignalSpy chosen(w.get(), &TfrmClients::chosen);
        click(*w, "btnChoose");
        QCOMPARE(chosen.size(), 0);
        QCOMPARE(f.prompter.errors.size(), 1);
    }

    // The first save, with discount "12x", must fail. It gives one error, keeps the typed last
    // name and writes no Client row. The second save, with "12", stores the 250 limit taken from
    // settings, a zero balance and discount 12, and makes the new row the window's current client.
    void newClientRefusesBadInputAndKeepsIt()
    {
        WindowFixture f;
        f.settings.defaultAccountLimit = 250;
        auto w = f.window();
        click(*w, "btnNew");
        QCOMPARE(child<QLineEdit>(*w, "edtLimit")->text(), QStringLiteral("250"));
        type(*w, "edtLName", QStringLiteral("Novak"));
        type(*w, "edtDiscount", QStringLiteral("12x"));
        click(*w, "btnSave");
        QCOMPARE(f.prompter.errors.size(), 1);
        QCOMPARE(child<QLineEdit>(*w, "edtLName")->text(), QStringLiteral("Novak")); // nothing lost
        QCOMPARE(f.db().scalar(QStringLiteral("select count(*) from Client")).toInt(), 0);
        type(*w, "edtDiscount", QStringLiteral("12"));
        click(*w, "btnSave");
        const auto rows =
            f.db().rows(QStringLiteral("select lname, disc_perc, accountlimit, accountbalance from Client"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(0).toString(), QStringLiteral("Novak"));
        QCOMPARE(rows.first().value(1).toDouble(), 12.0);
        QCOMPARE(rows.first().value(2).toDouble(), 250.0);
        QCOMPARE(rows.first().value(3).toDouble(), 0.0);
        // The scalar lookup works because exactly one Client row exists at this point.
        QCOMPARE(w->currentClientId(), f.db().scalar(QStringLiteral("select clientid from Client")).toInt());
    }

    // Escape in the last-name field during an edit must restore the stored "Baker", make the field
    // read-only again and leave the database unchanged.
    void escapeDropsTheEdit()
    {
        WindowFixture f;
        f.namedClient(QStringLiteral("Bob"), QStringLiteral("Baker"));
        auto w = f.window();
        click(*w, "btnEdit");
        auto* lname = child<QLineEdit>(*w, "edtLName");
        lname->setText(QStringLiteral("Changed"));
        QTest::keyClick(lname, Qt::Key_Escape);
        QCOMPARE(lname->text(), QStringLiteral("Baker"));
        QVERIFY(lname->isReadOnly());
        QCOMPARE(f.db().scalar(QStringLiteral("select lname from Client")).toString(),
                 QStringLiteral("Baker"));
    }

    // Both settings are changed before window() is built. isHidden is checked rather than
    // isVisible, so a button on a tab page that is not showing still counts as present.
    void readOnlyWorkerOnlyLooks()
    {
        WindowFixture f;
        f.namedClient(QStringLiteral("Bob"), QStringLiteral("Baker"));
        f.settings.readOnly = true;
        f.settings.isAdmin = false;
        auto w = f.window();
        // Every button that changes clients, their data or their files must be hidden, while
        // btnViewFile below stays shown.
        for (const char* name : {"btnNew", "btnEdit", "btnSave", "btnDelete", "btnExport", "btnImport",
                                 "btnAddFile", "btnDeleteFile", "btnScanFile", "btnSaveFile"})
            QVERIFY2(child<QPushButton>(*w, name)->isHidden(), name);
        QVERIFY(child<QLineEdit>(*w, "edtLName")->isReadOnly());
        QVERIFY(!child<QPushButton>(*w, "btnViewFile")->isHidden());
    }

    void deletingAClientWithABalanceIsRefused()
    {
        WindowFixture f;
        const int c = f.namedClient(QStringLiteral("Bob"), QStringLiteral("Baker"));
        f.db().exec(QStringLiteral("update Client set accountbalance=20 where clientid=:c"),
                    {{QStringLiteral("c"), c}});
        auto w = f.window();
        // A yes is queued for the confirmation, so the single error can only come from the balance
        // of 20 and not from a declined question.
        f.prompter.answerYesNo(true);
        click(*w, "btnDelete");
        QCOMPARE(f.prompter.errors.size(), 1);
        QCOMPARE(f.db().scalar(QStringLiteral("select count(*) from Client")).toInt(), 1);
    }

    // Adds a small PDF, views it, scans a second file and then deletes the first. The list shows
    // the original file name, while viewing hands openFile a path ending in "/file.pdf" whose
    // bytes match what was written.
    void filesAddViewScanDelete()
    {
        WindowFixture f;
        const int c = f.namedClient(QStringLiteral("Bob"), QStringLiteral("Baker"));
        // The scanner hook is set before the window is built; it makes a SANE scanner for the
        // device named "test".
        f.clientHooks.scanner = [] { return MakeSaneScanner(QStringLiteral("test")); };
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("passport.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 body");
        file.close();
        auto w = f.window();
        // The queued open-file answer stands in for the file dialog that btnAddFile shows.
        f.prompter.answerOpenFile(path);
        click(*w, "btnAddFile");
        auto* list = child<QListWidget>(*w, "lstFiles");
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), QStringLiteral("passport.pdf"));
        click(*w, "btnViewFile");
        QCOMPARE(f.opened.size(), 1);
        QVERIFY(f.opened.first().endsWith(QStringLiteral("/file.pdf")));
        QFile viewed(f.opened.first());
        QVERIFY(viewed.open(QIODevice::ReadOnly));
        QCOMPARE(viewed.readAll(), QByteArray("%PDF-1.4 body"));

        click(*w, "btnScanFile");
        // If scanning fails, this prints the prompter's errors joined by "; " so the failure
        // message shows.
        QVERIFY2(f.prompter.errors.isEmpty(), qPrintable(f.prompter.errors.join(QStringLiteral("; "))));
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(1)->text(), QStringLiteral("file.jpg"));
        // The last file loaded for the client is taken to be the scanned one, matching list row 1.
        // Its stored body must begin with the two bytes given.
        const QByteArray jpeg = ClientFileBody(f.db(), LoadClientFiles(f.db(), c).last().clientfileid);
        QVERIFY(jpeg.startsWith("\xFF\xD8"));

        // Row 0 is selected, so the PDF rather than the scan is deleted, leaving only file.jpg.
        list->setCurrentRow(0);
        f.prompter.answerYesNo(true);
        click(*w, "btnDeleteFile");
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), QStringLiteral("file.jpg"));
    }

    // A device name that does not exist must produce exactly this one error, and nothing else in
    // the prompter's list.
    void scannerWithoutImageSaysSo()
    {
        WindowFixture f;
        f.namedClient(QStringLiteral("Bob"), QStringLiteral("Baker"));
        f.clientHooks.scanner = [] { return MakeSaneScanner(QStringLiteral("no-such-device")); };
        auto w = f.window();
        click(*w, "btnScanFile");
        QCOMPARE(f.prompter.errors,
                 QStringList{QStringLiteral(
                     "Cannot acquire image from scanner. Please restart the computer or scanner")});
    }

    // The deposit hook runs a full PaymentSession: it opens the deposit for the client, picks
    // cash, adds 40 and finishes. It returns true only if both add and finish succeed.
    void depositShowsInTheAccount()
    {
        WindowFixture f;
        const int c = f.namedClient(QStringLiteral("Bob"), QStringLiteral("Baker"));
        const int cash = f.method(MediaType::Cash);
        f.clientHooks.takeDepositPayment = [&](int depositId, int clientId) {
            // f.PaymentFixture::settings is qualified because WindowFixture::settings hides the
            // base member of the same name.
            PaymentSession s(f.db(), f.prompter, f.PaymentFixture::settings, f.hooks);
            s.open(depositId, clientId, true);
            s.chooseMethod(cash);
            return s.add(QStringLiteral("40")) && s.finish(true);
        };
        auto w = f.window();
        click(*w, "btnDeposit");
        // The balance starts at 0 and the deposit is 40, so the balance reads 0 − 40 = −40.
        // Deleting the deposit restores 0 and empties the account grid.
        QCOMPARE(f.balance(c), -40.0);
        auto* account = child<QTableWidget>(*w, "grdAccount");
        QCOMPARE(account->rowCount(), 1);
        QCOMPARE(account->item(0, 1)->text(), QStringLiteral("Deposit into Account"));
        account->setCurrentCell(0, 0);
        // A yes is queued ahead of the deletion confirmation.
        f.prompter.answerYesNo(true);
        click(*w, "btnDeleteDeposit");
        QCOMPARE(f.balance(c), 0.0);
        QCOMPARE(account->rowCount(), 0);
    }

    // With barcodeReaderForCards set before the window is built, a scanned code becomes the search
    // while the window is shown. The surrounding spaces are trimmed and Bob becomes current. After
    // hide(), a further scan leaves the search text as it was.
    void scannedCardBecomesTheSearchWhileShown()
    {
        WindowFixture f;
        f.namedClient(QStringLiteral("Ann"), QStringLiteral("Archer"));
        const int bob = f.namedClient(QStringLiteral("Bob"), QStringLiteral("Baker"));
        f.db().exec(QStringLiteral("update Client set barcode='2100000099' where clientid=:c"),
                    {{QStringLiteral("c"), bob}});
        f.settings.barcodeReaderForCards = true;
        auto w = f.window();
        // barcodeScanned is called on the shared CardDevices() object directly, as a card reader
        // would trigger it.
        CardDevices().barcodeScanned(QStringLiteral(" 2100000099 "));
        QCOMPARE(child<QLineEdit>(*w, "edtSearch")->text(), QStringLiteral("2100000099"));
        QCOMPARE(w->currentClientId(), bob);
        QCOMPARE(child<QTableWidget>(*w, "grdClients")->rowCount(), 1);
        w->hide();
        CardDevices().barcodeScanned(QStringLiteral("other"));
        QCOMPARE(child<QLineEdit>(*w, "edtSearch")->text(), QStringLiteral("2100000099"));
    }

    // Creates one client type through its window, then reads it back with LoadClientTypes. The
    // chooser is constructed with that type preselected, and chosenId reports it without exec().
    void clientTypesWindowAndChooser()
    {
        WindowFixture f;
        TfrmClientTypes types(f.db(), f.prompter);
        click(types, "btnNew");
        type(types, "edtName", QStringLiteral("Staff"));
        type(types, "edtCode", QStringLiteral("ST"));
        click(types, "btnSave");
        const auto list = LoadClientTypes(f.db());
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().name, QStringLiteral("Staff"));
        TfrmChooseClientType chooser(list, list.first().clienttypeid, false);
        QCOMPARE(chooser.chosenId().value(), list.first().clienttypeid);
    }
};

VELMORA_TEST_MAIN(TstClientsWindow)
#include "tst_clientswindow.moc"
