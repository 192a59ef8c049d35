/*
 * Tests how settings reach the disk. SealSettingsText and UnsealSettingsText turn ini text into
 * one line of cipher text, a ';' and a digest. LoadSettingsFile and SaveSettingsFile read plain or
 * sealed files and write sealed ones beside a backup. Each case works in a fresh temporary folder
 * from Folder, or on a tiny full file system from FullDisk, so saves that fail or are cut short
 * can be checked by what they leave on disk. The start and exit paths run with a ScriptedPrompter
 * that answers questions and records errors, and VELMORA_DATA_DIR points the data folder at the
 * test folder.
 */
#include "settings/Prefs.h"
#include "settings/SettingsFile.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

using namespace velmora;
using velmora::test::ScriptedPrompter;

namespace {
// Carries CRLF line ends, a blank line and non-ASCII letters, so a round trip must keep each of
// them.
const QString kIni = QStringLiteral("[Main]\r\nUseTables=0\r\nName=Caf\u00e9 \u00fcber\r\n\r\n");

// Returns an empty array when the file can not be opened, so a missing file compares as empty.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fails the test if the file can not be created; the file is closed when f goes out of scope.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A small file system of its own, filled to the last byte; only where the test may mount one.
struct FullDisk
{
    // Folder under the tests' temporary root, removed with its contents when the struct is
    // destroyed.
    QTemporaryDir dir{test::TestTmpDir() + QStringLiteral("/fullXXXXXX")};
    bool mounted = false;

    // Mounts a 64 KiB tmpfs over the folder; this succeeds only where the test has the rights to
    // mount, so callers skip otherwise.
    bool mount()
    {
        mounted = QProcess::execute(QStringLiteral("mount"),
                                    {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                     QStringLiteral("size=64k"), QStringLiteral("tmpfs"), dir.path()}) == 0;
        return mounted;
    }
    // Writes 1 KiB blocks until a write comes up short or a flush fails, leaving no room for a
    // later save.
    void fill()
    {
        QFile ballast(dir.path() + QStringLiteral("/ballast"));
        QVERIFY(ballast.open(QIODevice::WriteOnly));
        const QByteArray block(1024, 'x');
        while (ballast.write(block) == block.size() && ballast.flush()) {
        }
    }
    QString cfg() const { return dir.path() + QStringLiteral("/default.cfg"); }
    // Unmounts only after a successful mount, and before the QTemporaryDir member removes the
    // folder.
    ~FullDisk()
    {
        if (mounted) QProcess::execute(QStringLiteral("umount"), {dir.path()});
    }
};

// Fresh empty folder per test; cfg is the settings path inside it.
struct Folder
{
    QTemporaryDir dir{test::TestTmpDir() + QStringLiteral("/cfgXXXXXX")};
    QString cfg() const { return dir.path() + QStringLiteral("/default.cfg"); }
};
} // namespace

class TstSettingsFile : public QObject
{
    Q_OBJECT
private slots:
    void sealedTextRoundTripsAndHidesTheContent()
    {
        const QByteArray sealed = SealSettingsText(kIni);
        // The key name must not show through the seal.
        QVERIFY(!sealed.contains("UseTables"));
        QVERIFY(!sealed.contains('\n'));
        // Exactly one separator, between the cipher text and its digest.
        QCOMPARE(sealed.count(';'), 1);
        QCOMPARE(UnsealSettingsText(sealed), std::optional<QString>(kIni));
        QVERIFY(SealSettingsText(kIni) != sealed); // a fresh IV each time
        // An empty text seals and unseals to an empty text, not to a refusal.
        QCOMPARE(UnsealSettingsText(SealSettingsText(QString())), std::optional<QString>(QString()));
    }

    void damagedSealsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Each row either damages one part of a good seal or builds a seal that passes the digest
        // but not decryption, so both checks are exercised.
        const QByteArray sealed = SealSettingsText(kIni);
        const qsizetype semi = sealed.indexOf(';');
        QByteArray flipped = sealed;
        // Swaps one cipher text character for another Base64 letter.
        flipped[5] = flipped[5] == 'A' ? 'B' : 'A';
        QByteArray badDigest = sealed;
        // Swaps a digest character three places past the separator.
        badDigest[semi + 3] = badDigest[semi + 3] == 'A' ? 'B' : 'A';
        // A cipher text whose digest was recomputed but that is not valid cipher text.
        const QByteArray junk = QByteArray("not-base64!!");
        // Built the way the test expects a digest, the MD5 of the part before the separator in
        // Base64, so only the cipher text itself can fail.
        const QByteArray junkSealed =
            junk + ';' + QCryptographicHash::hash(junk, QCryptographicHash::Md5).toBase64();
        // Four Base64 characters make only three bytes, too few for a cipher text.
        const QByteArray shortCipher = QByteArray("QUJD");
        QTest::newRow("cipher text changed") << flipped;
        QTest::newRow("digest changed") << badDigest;
        QTest::newRow("digest missing") << sealed.left(semi);
        QTest::newRow("no separator") << QByteArray("garbage");
        QTest::newRow("undecodable with matching digest") << junkSealed;
        QTest::newRow("too short with matching digest")
            << shortCipher + ';' + QCryptographicHash::hash(shortCipher, QCryptographicHash::Md5).toBase64();
    }
    void damagedSealsAreRefused()
    {
        QFETCH(QByteArray, content);
        // A refused seal gives an empty optional.
        QVERIFY(!UnsealSettingsText(content));
    }

    void digestWithBlanksOrLineBreakStillVerifies_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // Blanks may stand between the separator and the digest, and blanks or line breaks may
        // trail the whole seal.
        QTest::newRow("blanks") << QByteArray("  ") << QByteArray(" \t");
        QTest::newRow("line break") << QByteArray() << QByteArray("\r\n");
        QTest::newRow("both") << QByteArray("\n ") << QByteArray("\n");
    }
    void digestWithBlanksOrLineBreakStillVerifies()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const QByteArray sealed = SealSettingsText(kIni);
        const qsizetype semi = sealed.indexOf(';');
        // Puts before between the separator and the digest and appends after.
        const QByteArray padded = sealed.left(semi + 1) + before + sealed.mid(semi + 1) + after;
        QCOMPARE(UnsealSettingsText(padded), std::optional<QString>(kIni));
    }

    void plainFileIsReadThenWrittenBackSealed()
    {
        Folder f;
        // A hand-written plain ini with a comment line and two sections is accepted as it is.
        writeAll(f.cfg(), QByteArray("; written by hand\n[Other]\nA=1\n[Main]\nUseTables=0\n"));
        TBrenloMemIniFile store;
        QCOMPARE(LoadSettingsFile(f.cfg(), store), SettingsLoad::Loaded);
        QCOMPARE(store.readBool(QStringLiteral("Main"), QStringLiteral("UseTables"), true), false);
        // Saves back to the path the store was loaded from.
        QVERIFY(SaveSettingsFile(store));
        const QByteArray disk = readAll(f.cfg());
        // The written file is sealed, so no section header shows.
        QVERIFY(!disk.contains("[Main]"));
        TBrenloMemIniFile again;
        QCOMPARE(LoadSettingsFile(f.cfg(), again), SettingsLoad::Loaded);
        // Loading the sealed file gives the same text as the first load.
        QCOMPARE(again.text(), store.text());
        // The plain original is kept as the backup.
        QVERIFY(readAll(SettingsBackupFile(f.cfg())).contains("[Main]"));
    }

    void missingAndEmptyFilesStartEmpty()
    {
        Folder f;
        TBrenloMemIniFile store;
        // A missing file still binds the store to its path, so a later save creates the file
        // there.
        QCOMPARE(LoadSettingsFile(f.cfg(), store), SettingsLoad::Missing);
        QCOMPARE(store.fileName(), f.cfg());
        // A file holding only blanks loads as an empty store rather than as a corrupt file.
        writeAll(f.cfg(), "  \n");
        QCOMPARE(LoadSettingsFile(f.cfg(), store), SettingsLoad::Loaded);
        QVERIFY(store.sections().isEmpty());
    }

    void crashBeforeTheRenameLeavesTheOldFileLoadable()
    {
        Folder f;
        TBrenloMemIniFile store(f.cfg());
        store.writeString(QStringLiteral("Main"), QStringLiteral("Gen"), QStringLiteral("1"));
        QVERIFY(SaveSettingsFile(store));
        store.writeString(QStringLiteral("Main"), QStringLiteral("Gen"), QStringLiteral("2"));
        bool thrown = false;
        try {
            // The third argument is called during the save; throwing from it stands for a crash
            // before the new file is renamed over the old one.
            SaveSettingsFile(store, nullptr, [] { throw std::runtime_error("power cut"); });
        } catch (const std::runtime_error&) {
            thrown = true;
        }
        QVERIFY(thrown);
        TBrenloMemIniFile after;
        QCOMPARE(LoadSettingsFile(f.cfg(), after), SettingsLoad::Loaded);
        QCOMPARE(after.readString(QStringLiteral("Main"), QStringLiteral("Gen"), {}), QStringLiteral("1"));
        // The folder holds just the settings file and its backup, with nothing else left by the
        // interrupted save.
        const QStringList left = QDir(f.dir.path()).entryList(QDir::Files);
        QCOMPARE(left, (QStringList{QStringLiteral("default.cfg"), QStringLiteral("default.cfg.bak")}));
    }

    void everySaveKeepsThePreviousFileAsBackup()
    {
        Folder f;
        TBrenloMemIniFile store(f.cfg());
        // Three saves in a row; the backup must hold the second generation, not the first.
        for (const char* gen : {"1", "2", "3"}) {
            store.writeString(QStringLiteral("Main"), QStringLiteral("Gen"), QString::fromLatin1(gen));
            QVERIFY(SaveSettingsFile(store));
        }
        TBrenloMemIniFile backup;
        QCOMPARE(LoadSettingsFile(SettingsBackupFile(f.cfg()), backup), SettingsLoad::Loaded);
        QCOMPARE(backup.readString(QStringLiteral("Main"), QStringLiteral("Gen"), {}), QStringLiteral("2"));
    }

    void saveIntoAMissingFolderFailsWithAReason()
    {
        // No folder on this path exists, so the save has to fail.
        TBrenloMemIniFile store(test::TestTmpDir() + QStringLiteral("/no/such/folder/default.cfg"));
        QString error;
        // The optional second argument receives the reason.
        QVERIFY(!SaveSettingsFile(store, &error));
        QVERIFY(!error.isEmpty());
    }

    void fullDiskLeavesFileAndBackupAsTheyWereAndSaysWhy()
    {
        FullDisk disk;
        if (!disk.mount()) QSKIP("no tmpfs can be mounted here");
        // Points the data folder at the tmpfs, so default.cfg there becomes the settings file.
        qputenv("VELMORA_DATA_DIR", disk.dir.path().toUtf8());
        ScriptedPrompter p;
        QVERIFY(LoadAllSettingsAtStart());
        Globals().Language = QStringLiteral("Deutsch");
        // Two saves so that both the file and its backup exist before the disk is filled.
        QVERIFY(SaveSettingsAtExit());
        Globals().Language = QStringLiteral("Fran\u00e7ais");
        QVERIFY(SaveSettingsAtExit());
        const QByteArray file = readAll(disk.cfg());
        const QByteArray backup = readAll(SettingsBackupFile(disk.cfg()));
        disk.fill();

        Globals().Language = QStringLiteral("English");
        // With no space left, the save at exit fails and reports the system's reason through the
        // prompter.
        QVERIFY(!SaveSettingsAtExit());
        qunsetenv("VELMORA_DATA_DIR");
        QCOMPARE(p.errors,
                 QStringList{QStringLiteral("The settings could not be saved: No space left on device")});
        // The file and backup stay byte for byte as they were, and no other file is left behind.
        QCOMPARE(readAll(disk.cfg()), file);
        QCOMPARE(readAll(SettingsBackupFile(disk.cfg())), backup);
        const QStringList left = QDir(disk.dir.path()).entryList(QDir::Files);
        QCOMPARE(left, (QStringList{QStringLiteral("ballast"), QStringLiteral("default.cfg"),
                                    QStringLiteral("default.cfg.bak")}));
        TBrenloMemIniFile next;
        // The next start still finds the second save's value.
        QCOMPARE(LoadSettingsFile(disk.cfg(), next), SettingsLoad::Loaded);
        QCOMPARE(next.readString(QStringLiteral("Main"), QStringLiteral("Language"), {}),
                 QStringLiteral("Fran\u00e7ais"));
    }

    // An older file, open to everyone and holding passwords under the program's seal: the next
    // save narrows it and moves the passwords to a file of their own, and loading brings them back.
    void passwordsLiveInAUserOnlyFileOfTheirOwn()
    {
        Folder f;
        // A database entry whose last ';' field is the password.
        const QString dbField = QStringLiteral("/srv/hotel.fdb;server;3050;KEDBUSR;till-secret");
        TBrenloMemIniFile old(f.cfg());
        old.writeString(QStringLiteral("Database"), QStringLiteral("Alt_db"), dbField);
        old.writeString(QStringLiteral("Main"), QStringLiteral("EmailPassword"),
                        QStringLiteral("mail-secret"));
        old.writeString(QStringLiteral("Main"), QStringLiteral("UseTables"), QStringLiteral("0"));
        // Sealed the same way the program seals its own files.
        writeAll(f.cfg(), SealSettingsText(old.text()));
        const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                              QFile::ReadGroup | QFile::ReadOther;
        // Readable by group and others, with the folder open to them as well.
        QFile::setPermissions(f.cfg(), everyone);
        QFile::setPermissions(f.dir.path(), everyone | QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup |
                                                QFile::ExeOther);

        TBrenloMemIniFile store;
        QCOMPARE(LoadSettingsFile(f.cfg(), store), SettingsLoad::Loaded);
        // A single load and save must narrow the permissions and split out the passwords.
        QVERIFY(SaveSettingsFile(store));

        const auto userOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
        const QString secrets = SettingsSecretsFile(f.cfg());
        QCOMPARE(QFileInfo(secrets).fileName(), QStringLiteral("default.secrets"));
        // The settings file, its backup and the secrets file are each readable and writable by the
        // owner only.
        for (const QString& file : {f.cfg(), SettingsBackupFile(f.cfg()), secrets})
            QCOMPARE(QFile::permissions(file), userOnly);
        // The folder keeps only the owner's read, write and execute bits.
        QCOMPARE(QFile::permissions(f.dir.path()), userOnly | QFile::ExeOwner | QFile::ExeUser);
        const QString sealedPart = *UnsealSettingsText(readAll(f.cfg()));
        QVERIFY(!sealedPart.contains(QLatin1String("secret")));
        // The database entry stays in the sealed file without its password field.
        QVERIFY(sealedPart.contains(QLatin1String("/srv/hotel.fdb;server;3050;KEDBUSR")));
        QVERIFY(readAll(secrets).contains("till-secret"));
        QVERIFY(readAll(secrets).contains("mail-secret"));

        TBrenloMemIniFile again;
        QCOMPARE(LoadSettingsFile(f.cfg(), again), SettingsLoad::Loaded);
        // Loading merges the passwords back in, so both entries read as they were written.
        QCOMPARE(again.readString(QStringLiteral("Database"), QStringLiteral("Alt_db"), {}), dbField);
        QCOMPARE(again.readString(QStringLiteral("Main"), QStringLiteral("EmailPassword"), {}),
                 QStringLiteral("mail-secret"));
    }

    void corruptFileRefusedLeavesItUntouchedAndNeverSaves()
    {
        Folder f;
        writeAll(f.cfg(), "abc;def");
        ScriptedPrompter p;
        p.answerYesNo(false); // no backup exists, so the only question is "defaults?"
        TBrenloMemIniFile store;
        // Declining defaults makes the start fail and turns saving off for the rest of the run.
        QVERIFY(!LoadSettingsAtStart(f.cfg(), store));
        QCOMPARE(p.errors, QStringList{QStringLiteral("Configuration file is corrupted.")});
        QVERIFY(!SettingsMayBeSaved());
        QVERIFY(!SaveSettingsAtExit());
        // The corrupt file is never overwritten.
        QCOMPARE(readAll(f.cfg()), QByteArray("abc;def"));
    }

    void corruptFileCanStartFromTheBackup()
    {
        Folder f;
        TBrenloMemIniFile good(f.cfg());
        good.writeString(QStringLiteral("Main"), QStringLiteral("Gen"), QStringLiteral("1"));
        QVERIFY(SaveSettingsFile(good));
        good.writeString(QStringLiteral("Main"), QStringLiteral("Gen"), QStringLiteral("2"));
        // After two saves the backup holds generation 1 and the file generation 2.
        QVERIFY(SaveSettingsFile(good));
        QByteArray damaged = readAll(f.cfg());
        // Changes one character inside the sealed text so the file no longer unseals.
        damaged[3] = damaged[3] == 'x' ? 'y' : 'x';
        writeAll(f.cfg(), damaged);

        ScriptedPrompter p;
        // Yes starts from the backup.
        p.answerYesNo(true);
        TBrenloMemIniFile store;
        QVERIFY(LoadSettingsAtStart(f.cfg(), store));
        QCOMPARE(p.errors.size(), 1);
        QCOMPARE(store.readString(QStringLiteral("Main"), QStringLiteral("Gen"), {}), QStringLiteral("1"));
        // The damaged bytes are kept in a file of their own.
        QCOMPARE(readAll(SettingsDamagedFile(f.cfg())), damaged);
        QVERIFY(SettingsMayBeSaved());
        QVERIFY(SaveSettingsFile(store));
        // A later save leaves that damaged copy as it was.
        QCOMPARE(readAll(SettingsDamagedFile(f.cfg())), damaged);
    }

    void corruptFileCanStartFromDefaults()
    {
        Folder f;
        writeAll(f.cfg(), "abc;def");
        ScriptedPrompter p;
        // With no backup to offer, yes starts from empty defaults.
        p.answerYesNo(true);
        TBrenloMemIniFile store;
        QVERIFY(LoadSettingsAtStart(f.cfg(), store));
        QVERIFY(store.sections().isEmpty());
        QCOMPARE(store.fileName(), f.cfg());
        // The corrupt file is moved aside, so no settings file exists until the next save.
        QVERIFY(!QFile::exists(f.cfg()));
        QCOMPARE(readAll(SettingsDamagedFile(f.cfg())), QByteArray("abc;def"));
    }

    void exitWritesWhatTheRunChanged()
    {
        Folder f;
        // Points the data folder at the test folder, so the settings file is default.cfg there.
        qputenv("VELMORA_DATA_DIR", f.dir.path().toUtf8());
        ScriptedPrompter p;
        QVERIFY(LoadAllSettingsAtStart());
        QCOMPARE(Settings().fileName(), f.cfg());
        // Changes made through Prefs and through Globals both land in the Main section on exit.
        Prefs().UseTables = false;
        Globals().Language = QStringLiteral("Deutsch");
        QVERIFY(SaveSettingsAtExit());
        TBrenloMemIniFile disk;
        QCOMPARE(LoadSettingsFile(f.cfg(), disk), SettingsLoad::Loaded);
        QCOMPARE(disk.readBool(QStringLiteral("Main"), QStringLiteral("UseTables"), true), false);
        QCOMPARE(disk.readString(QStringLiteral("Main"), QStringLiteral("Language"), {}),
                 QStringLiteral("Deutsch"));
        qunsetenv("VELMORA_DATA_DIR");
    }
};

// Provides main for the test class; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
VELMORA_TEST_MAIN(TstSettingsFile)
#include "tst_settingsfile.moc"
