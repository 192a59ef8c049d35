// A new owner's first day on the demonstration database: a category, a modifier category with two
// modifiers, then an item with its price, tax box, modifiers, icon and a happy-hour price, all
// entered through the catalogue windows; then the order screen sells it at the price the hour
// calls for, and the item chooser finds it.
#include "PaymentFixture.h"
#include "core/Clock.h"
#include "core/RecordRules.h"
#include "db/CreateDatabase.h"
#include "orders/ui/MenuWindowSettings.h"
#include "orders/ui/TfrmChooseItem.h"
#include "orders/ui/TfrmItemCats.h"
#include "orders/ui/TfrmItemMods.h"
#include "orders/ui/TfrmItems.h"
#include "orders/ui/TfrmOrder.h"
#include "payments/ui/OrderScreenSteps.h"
#include "printing/DemoConfig.h"
#include "settings/SettingsFile.h"
#include "support/TestMain.h"
#include "support/WidgetFinder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

using namespace velmora;
using velmora::test::child;
using velmora::test::click;
using velmora::test::enterInCell;
using velmora::test::onModal;
using velmora::test::PaymentFixture;
using velmora::test::ScriptedPrompter;
using velmora::test::showActive;
using velmora::test::type;

namespace {

// Types into whichever widget has focus, which is the cell editor opened by the previous click,
// then commits it with enterInCell. This relies on showActive having made the window active.
void typeInCell(const QString& text)
{
    QTest::keyClicks(QApplication::focusWidget(), text);
    enterInCell();
}

// Fails if no entry has the given text. It emits activated by hand because setCurrentIndex alone
// emits currentIndexChanged but not activated.
void choose(QComboBox* box, const QString& text)
{
    const int i = box->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    box->setCurrentIndex(i);
    emit box->activated(i);
}

// Writes a solid w×h PNG named forest.png into dir and returns its path. The test passes 130×65
// and later expects the stored icon at Globals' icon size.
QString picture(const QString& dir, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkRed);
    const QString path = dir + QStringLiteral("/forest.png");
    img.save(path, "PNG");
    return path;
}

// Joins each top-level row's trimmed column 0 text and its column 1 text with a space. For
// example, "Black Forest cake" and "$ 4.50" give "Black Forest cake $ 4.50".
QStringList shownLines(QTreeWidget* lines)
{
    QStringList out;
    for (int i = 0; i < lines->topLevelItemCount(); ++i)
        out << lines->topLevelItem(i)->text(0).trimmed() + QStringLiteral(" ") +
                   lines->topLevelItem(i)->text(1);
    return out;
}

} // namespace

class TstNewOwner : public QObject
{
    Q_OBJECT
private slots:
    // Each window is destroyed at the end of its block before the next step reads what it saved.
    // The order screen is checked at 18:00 and at noon under a fixed clock.
    void theFirstMenuItemIsEnteredAndSoldAtItsHappyHourPrice()
    {
        PaymentFixture f;
        Db& db = f.db();
        RegisterCoreRecordRules({});
        // Loads the demonstration data, writes its configuration into a fresh data directory,
        // loads default.cfg, reads all settings, and only then derives the menu window settings
        // pointing at that directory.
        QCOMPARE(LoadDemoData(db), QString());
        QTemporaryDir dir;
        const QString data = dir.path() + QStringLiteral("/data/");
        QVERIFY(QDir().mkpath(data));
        QVERIFY(WriteDemoConfig(data).ok());
        QCOMPARE(LoadSettingsFile(data + QStringLiteral("default.cfg"), Settings()), SettingsLoad::Loaded);
        ReadAllSettings();
        MenuWindowSettings menu = MenuWindowSettingsFromPrefs();
        menu.dataDir = data;
        ScriptedPrompter& p = f.prompter;

        // A category of its own, with a colour.
        {
            TfrmItemCats w(db, p, menu);
            showActive(&w);
            click(&w, "btAdd");
            typeInCell(QStringLiteral("Cakes"));
            // The colour hook is set before btColour is clicked, so no colour dialog opens and the
            // category gets this fixed colour.
            w.askColour = [](const QColor&) { return std::make_optional(QColor(0xf0, 0xd0, 0xe0)); };
            click(&w, "btColour");
        }
        // The category is looked up by name after its window is gone, which shows the typed cell
        // was saved by then.
        const int cakes =
            db.scalar(QStringLiteral("select itemcatid from ItemCat where name='Cakes'")).toInt();
        QVERIFY(cakes > 0);

        // A modifier category with two modifiers, the second one priced.
        {
            TfrmItemMods w(db, p, menu);
            showActive(&w);
            click(&w, "btAddModCat");
            typeInCell(QStringLiteral("Toppings"));
            auto* mods = child<QTableView>(&w, "grdModifiers");
            for (const QString& name :
                 {QStringLiteral("Whipped cream"), QStringLiteral("Vanilla ice cream")}) {
                click(&w, "btAddModifier");
                typeInCell(name);
            }
            // Row 1 is the second modifier, Vanilla ice cream, and column 1 receives its price of
            // 1.20. Whipped cream keeps no price and later shows at 0.00.
            mods->setCurrentIndex(mods->model()->index(1, 1));
            mods->edit(mods->currentIndex());
            typeInCell(QStringLiteral("1.20"));
        }
        QCOMPARE(p.errors, QStringList());
        QCOMPARE(db.scalar(QStringLiteral(
                               "select count(*) from Modifier m join ModCat c on c.modcatid = m.modcatid "
                               "where c.name = 'Toppings'"))
                     .toInt(),
                 2);

        // The item: price, category, the demonstration's tax, its modifiers, an icon from a PNG
        // and a happy-hour price from five to seven.
        int cake = 0;
        {
            TfrmItems w(db, p, menu);
            showActive(&w);
            // Insert on the grid creates the item, and its id is read at once, before any field is
            // filled in.
            QTest::keyClick(child<QTableView>(&w, "grdItems"), Qt::Key_Insert);
            cake = w.currentItemId();
            QVERIFY(cake > 0);
            QTest::keyClicks(child<QLineEdit>(&w, "edname"), QStringLiteral("Black Forest cake"));
            type(&w, "edprice", QStringLiteral("6.00"));
            type(&w, "edcode", QStringLiteral("BFC"));
            choose(child<QComboBox>(&w, "cbCategory"), QStringLiteral("Cakes"));
            auto* tax = child<QCheckBox>(&w, "cbapplytax");
            QVERIFY(tax->isVisibleTo(&w));
            // The tax box is labelled with the demo configuration's TaxName. It is clicked only
            // when unchecked, so it ends checked either way.
            QCOMPARE(tax->text(), Globals().TaxName);
            if (!tax->isChecked()) tax->click();
            choose(child<QComboBox>(&w, "cbModCategory"), QStringLiteral("Toppings"));
            // The queued file answer makes btLoadIcon load the 130×65 picture.
            p.answerOpenFile(picture(dir.path(), 130, 65));
            click(&w, "btLoadIcon");

            // Page 3 is made current before the schedule controls are used. Tab leaves edToTime so
            // 19:00 is taken, cbUsePriceSched turns the schedule on, and Ctrl+S saves.
            child<QTabWidget>(&w, "pcItem")->setCurrentIndex(3);
            click(&w, "btSchedAdd");
            type(&w, "edSchedPrice", QStringLiteral("4.50"));
            type(&w, "edFromTime", QStringLiteral("17:00"));
            type(&w, "edToTime", QStringLiteral("19:00"));
            QTest::keyClick(child<QLineEdit>(&w, "edToTime"), Qt::Key_Tab);
            child<QCheckBox>(&w, "cbUsePriceSched")->click();
            QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(p.errors, QStringList());
        }
        // The stored values are checked: applytax and usepricesched are trimmed before comparing
        // with "1", and largeicon must decode to the configured icon size.
        const QSqlRecord item =
            db.rows(QStringLiteral(
                        "select price, itemcatid, applytax, modcatid, usepricesched, largeicon from Item "
                        "where itemid=:i"),
                    {{QStringLiteral("i"), cake}})
                .first();
        QCOMPARE(item.value(0).toDouble(), 6.0);
        QCOMPARE(item.value(1).toInt(), cakes);
        QCOMPARE(item.value(2).toString().trimmed(), QStringLiteral("1"));
        QVERIFY(item.value(3).toInt() > 0);
        QCOMPARE(item.value(4).toString().trimmed(), QStringLiteral("1"));
        QCOMPARE(QImage::fromData(item.value(5).toByteArray()).size(),
                 QSize(Globals().ItemIconWidth, Globals().ItemIconHeight));

        // The item chooser finds it by part of its name.
        {
            // Searching "forest" must match only "Black Forest cake". The zero-delay timer accepts
            // the dialog once exec's event loop is running, so exec returns.
            TfrmChooseItem chooser(db, LoadOrderEngineSettings(Prefs(), Globals(), Current()),
                                   Current().salesLocationId, ChooserMode::SaleItems,
                                   QStringLiteral("forest"));
            QCOMPARE(chooser.rowCount(), 1);
            QTimer::singleShot(0, &chooser, [&] { chooser.accept(); });
            chooser.exec();
            QCOMPARE(chooser.chosenItemId(), std::optional<int>(cake));
        }

        // The order screen at six in the evening sells it at the happy-hour price, with a topping;
        // at noon by its code at the full price.
        FixedClock clock(QDateTime(QDate::currentDate(), QTime(18, 0)));
        SetAppClock(&clock);
        TfrmOrderSetup setup;
        setup.engine = LoadOrderEngineSettings(Prefs(), Globals(), Current());
        setup.totals = LoadTotalsSettings(Prefs(), Globals());
        setup.workflow.showOrderTypeButton = false;
        setup.worker = OrderWorker{1, 1, false, true, false, false, false, false, false, false};
        OrderScreenDevices d;
        d.workerId = [] { return 1; };
        d.dataDir = data;
        TfrmOrder screen(db, p, setup, MakeOrderScreenSteps(db, p, nullptr, d), {});
        screen.resize(1024, 700);
        screen.show();

        // The Cakes category is clicked at its centre, which leaves only the cake in lvItems.
        auto* cats = child<QListWidget>(&screen, "lvCategories");
        const QList<QListWidgetItem*> cakeButton = cats->findItems(QStringLiteral("Cakes"), Qt::MatchExactly);
        QCOMPARE(cakeButton.size(), 1);
        QTest::mouseClick(cats->viewport(), Qt::LeftButton, {}, cats->visualItemRect(cakeButton[0]).center());
        auto* items = child<QListWidget>(&screen, "lvItems");
        QCOMPARE(items->count(), 1);
        QCOMPARE(items->item(0)->text(), QStringLiteral("Black Forest cake"));
        QVERIFY(!items->item(0)->icon().isNull());
        items->setCurrentRow(0);
        // The handler is registered before Return, so it is ready when frmChooseModifiers opens;
        // it clicks btnAdd and then OK.
        onModal(QStringLiteral("frmChooseModifiers"), [](QWidget* w) {
            click(w, "btnAdd");
            click(w, "btnOK");
        });
        QTest::keyClick(items, Qt::Key_Return);

        // At noon the schedule no longer applies. The item is entered by code, and the modifier
        // dialog is closed with OK alone, so no topping line follows.
        clock.set(QDateTime(QDate::currentDate(), QTime(12, 0)));
        onModal(QStringLiteral("frmChooseModifiers"), [](QWidget* w) { click(w, "btnOK"); });
        auto* code = child<QLineEdit>(&screen, "edtItemCode");
        QTest::keyClicks(code, QStringLiteral("BFC"));
        QTest::keyClick(code, Qt::Key_Return);
        SetAppClock(nullptr);

        QVERIFY2(p.errors.isEmpty(), qPrintable(p.errors.join(u'\n')));
        const QStringList lines = shownLines(child<QTreeWidget>(&screen, "grdLines"));
        // The expected lines are 4.50 at 18:00, the topping at 0.00, and 6.00 at noon.
        QCOMPARE(lines, (QStringList{QStringLiteral("Black Forest cake $ 4.50"),
                                     QStringLiteral("Whipped cream $ 0.00"),
                                     QStringLiteral("Black Forest cake $ 6.00")}));
        // Only two MenuItem prices exist for the order, so the topping has no MenuItem row of its
        // own here.
        const int orderId = screen.context().CurrentOrderId;
        QList<double> prices;
        for (const QSqlRecord& r :
             db.rows(QStringLiteral("select price from MenuItem where orderid=:o order by menuitemid"),
                     {{QStringLiteral("o"), orderId}}))
            prices << r.value(0).toDouble();
        QCOMPARE(prices, (QList<double>{4.5, 6.0}));
    }
};

VELMORA_TEST_MAIN(TstNewOwner)
#include "tst_newowner.moc"
