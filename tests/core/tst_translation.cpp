/*
 * Writes two language files into a temporary Language directory and checks Translator against
 * them. It covers choosing a language from a locale, numbered lookups with fallback, the shipped
 * files, and retranslating widgets that are already shown. It also covers translating a window by
 * object name, tag property and tab parts. Tests that go through the shared AppTranslator() depend
 * on cleanup() clearing it after every test, so a language loaded in one test does not carry into
 * the next.
 */
#include "core/Translation.h"
#include "core/TranslationMemory.h"
#include "core/ui/WindowTranslator.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

using namespace velmora;

namespace {
// QVERIFY inside this void helper only returns from the helper, so a failed open is recorded but
// the calling test goes on.
void writeLng(const QString& dir, const QString& file, const QByteArray& text)
{
    QDir().mkpath(dir);
    QFile f(dir + QLatin1Char('/') + file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}
} // namespace

class TfrmSample : public QWidget
{
    Q_OBJECT
public:
    TfrmSample()
    {
        ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("btOK"));
        tagged = new QLabel(QStringLiteral("Total:"), this);
        tagged->setObjectName(QStringLiteral("lbTotal"));
        tagged->setProperty("tag", 7);
        tabs = new QTabWidget(this);
        tabs->setObjectName(QStringLiteral("pcPages"));
        tabs->addTab(new QWidget, QStringLiteral("General"));
        tabs->addTab(new QWidget, QStringLiteral("Taxes"));
    }
    QPushButton* ok;
    QLabel* tagged;
    QTabWidget* tabs;
};

class TstTranslation : public QObject
{
    Q_OBJECT
    QString m_dir;
private slots:
    void initTestCase()
    {
        m_dir = test::TestTmpDir() + QStringLiteral("/Language");
        // The English file uses LF line ends and the German one CRLF, so both styles must parse to
        // the same keys.
        writeLng(m_dir, QStringLiteral("english.lng"),
                 "[Strings]\nLanguageName=English\nLanguageLocales=en_US,en_GB\n");
        // The German file holds the forms the tests rely on. "||" becomes a line break, an empty
        // value counts as missing, "~" separates text from tooltip, and "|" separates tab texts.
        // Under [TfrmSample], Self is the window title and btOK and pcPages are object names.
        // LanguageLocales lists locales with a space after the comma.
        writeLng(
            m_dir, QStringLiteral("deutsch.lng"),
            "[Strings]\r\nLanguageName=Deutsch\r\nLanguageLocales=de_DE, de_AT\r\n10=Fehler beim "
            "Verbinden:\r\n"
            "12=Zeile eins||Zeile zwei\r\n13=\r\n7=Summe:~Summe der Bestellung\r\n"
            "[TfrmSample]\r\nSelf=Beispiel\r\nbtOK=Gut~Speichert alles\r\npcPages=Allgemein|Steuern\r\n");
    }
    // Clearing the shared translator after each test keeps a language loaded by one test out of
    // the next.
    void cleanup() { AppTranslator().clear(); }

    void picksLanguageBySystemLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("language");
        QTest::newRow("listed") << "de_AT"
                                << "Deutsch";
        // "DE-de" selects the file listing de_DE, so matching ignores case and treats a dash like
        // an underscore.
        QTest::newRow("case and dash") << "DE-de"
                                       << "Deutsch";
        // A locale that no file lists falls back to the file named English.
        QTest::newRow("unknown falls back to English") << "fr_FR"
                                                       << "English";
    }
    void picksLanguageBySystemLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, language);
        Translator t;
        t.scan(m_dir);
        QCOMPARE(t.pickLanguage(locale), language);
    }

    void noLanguageFilesMeansNone()
    {
        Translator t;
        // A directory that does not exist yields no languages: pickLanguage gives an empty name
        // rather than English, and text() returns the caller's fallback.
        t.scan(m_dir + QStringLiteral("/missing"));
        QVERIFY(t.pickLanguage(QStringLiteral("de_DE")).isEmpty());
        QCOMPARE(t.text(10, QStringLiteral("fallback")), QStringLiteral("fallback"));
    }

    void translatesWithFallback()
    {
        Translator& t = AppTranslator();
        t.scan(m_dir);
        QVERIFY(t.load(QStringLiteral("Deutsch")));
        QCOMPARE(Translate(10, QStringLiteral("Error when trying to connect to DB:")),
                 QStringLiteral("Fehler beim Verbinden:"));
        // The "||" in the file comes back as a single newline between the two lines.
        QCOMPARE(Translate(12, QString()), QStringLiteral("Zeile eins\nZeile zwei"));
        // Key 13 exists but is empty, and an empty entry falls back just like the missing key 999.
        QCOMPARE(Translate(13, QStringLiteral("empty entry")), QStringLiteral("empty entry"));
        QCOMPARE(Translate(999, QStringLiteral("missing entry")), QStringLiteral("missing entry"));
    }

    // The shipped files: English is the fallback, Spanish answers every text it is asked for.
    void theShippedLanguagesLoad()
    {
        Translator t;
        // VELMORA_LANGUAGE_DIR is a macro giving the directory of the shipped language files.
        t.scan(QStringLiteral(VELMORA_LANGUAGE_DIR));
        QCOMPARE(t.pickLanguage(QStringLiteral("es_ES")), QStringLiteral("Español"));
        // de_DE gets English here, so none of the shipped files lists de_DE among its locales.
        QCOMPARE(t.pickLanguage(QStringLiteral("de_DE")), QStringLiteral("English"));
        QVERIFY(t.load(QStringLiteral("Español")));
        QCOMPARE(t.text(8233, QStringLiteral("Password is incorrect!")),
                 QStringLiteral("¡La contraseña es incorrecta!"));
        // Text 9403 is looked up with an empty fallback, and the leading space of the Spanish text
        // is kept.
        QCOMPARE(t.text(9403, QString()), QStringLiteral(" ya está abierto."));
        QVERIFY(t.load(QStringLiteral("English")));
        // With English loaded, 8233 gives back the source text.
        QCOMPARE(t.text(8233, QStringLiteral("Password is incorrect!")),
                 QStringLiteral("Password is incorrect!"));
    }

    // A window built before a change of language shows the new language's texts at once, and
    // the earlier ones again when the language changes back; other texts stay as they are.
    void openWindowsTakeANewLanguageAtOnce()
    {
        Translator& t = AppTranslator();
        t.scan(m_dir);
        QVERIFY(t.load(QStringLiteral("English")));
        QWidget w;
        // The label and the first tab show text 10 in English, the button shows text 999 that no
        // file holds, and the "Table 12" label never went through Translate.
        auto* label = new QLabel(Translate(10, QStringLiteral("Error when trying to connect to DB:")), &w);
        auto* button = new QPushButton(Translate(999, QStringLiteral("Not in any file")), &w);
        auto* data = new QLabel(QStringLiteral("Table 12"), &w);
        auto* tabs = new QTabWidget(&w);
        tabs->addTab(new QWidget, Translate(10, QStringLiteral("Error when trying to connect to DB:")));

        // ShownTexts, taken before the switch, maps each translated text now shown to its number.
        // RetranslateShownTexts uses that map to find widgets by their old text.
        const QHash<QString, int> english = ShownTexts();
        QVERIFY(t.load(QStringLiteral("Deutsch")));
        RetranslateShownTexts(english);
        QCOMPARE(label->text(), QStringLiteral("Fehler beim Verbinden:"));
        QCOMPARE(tabs->tabText(0), QStringLiteral("Fehler beim Verbinden:"));
        // Text 999 is in no file, so the button keeps the text it was created with.
        QCOMPARE(button->text(), QStringLiteral("Not in any file"));
        // "Table 12" was set directly, not through Translate, so it stays even though 12 is a key
        // in the German file.
        QCOMPARE(data->text(), QStringLiteral("Table 12"));

        const QHash<QString, int> german = ShownTexts();
        // The new map is keyed by German text, so "Fehler beim Verbinden:" maps back to 10 and the
        // switch back to English can find it.
        QCOMPARE(german.value(QStringLiteral("Fehler beim Verbinden:")), 10);
        QVERIFY(t.load(QStringLiteral("English")));
        RetranslateShownTexts(german);
        QCOMPARE(label->text(), QStringLiteral("Error when trying to connect to DB:"));
        QCOMPARE(button->text(), QStringLiteral("Not in any file"));
    }

    void translatesWindowByNameTagAndParts()
    {
        Translator& t = AppTranslator();
        t.scan(m_dir);
        QVERIFY(t.load(QStringLiteral("Deutsch")));
        TfrmSample w;
        // TranslateWindow reads the [TfrmSample] section: Self sets the title, btOK gives text and
        // tooltip split at "~", and pcPages gives tab texts split at "|". lbTotal has no entry
        // there and takes key 7 from [Strings] through its tag property.
        TranslateWindow(&w);
        QCOMPARE(w.windowTitle(), QStringLiteral("Beispiel"));
        QCOMPARE(w.ok->text(), QStringLiteral("Gut"));
        QCOMPARE(w.ok->toolTip(), QStringLiteral("Speichert alles"));
        QCOMPARE(w.tagged->text(), QStringLiteral("Summe:"));
        QCOMPARE(w.tagged->toolTip(), QStringLiteral("Summe der Bestellung"));
        QCOMPARE(w.tabs->tabText(1), QStringLiteral("Steuern"));
    }
};

VELMORA_TEST_MAIN(TstTranslation)
#include "tst_translation.moc"
