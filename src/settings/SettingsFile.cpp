/*
 * Keeps the main settings as sealed text and their passwords in a separate plain file, and manages
 * the backup and damaged copies around them. Saving strips the secrets from a copy of the store
 * and seals the rest with Blowfish in CBC mode behind a random IV, followed by an MD5 digest. It
 * then replaces the backup, the secrets file and the main file in that order, each through a
 * staged temporary copy. Loading accepts either sealed text or plain text containing "[Main]",
 * then merges the secrets back. g_mayBeSaved records whether the startup load settled on a set
 * that may overwrite the file.
 */
#include "settings/SettingsFile.h"

#include "core/AppValues.h"
#include "core/Prompter.h"
#include "core/RecordRules.h"
#include "core/Translation.h"
#include "settings/Prefs.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <nettle/blowfish.h>
#include <nettle/cbc.h>
#include <unistd.h>

namespace velmora {

namespace {

// The program key. Any fixed 51 bytes serve: files are only read by this program.
constexpr unsigned char kProgramKey[51] = {
    0x5a, 0x17, 0xc3, 0x8e, 0x41, 0x9b, 0x26, 0xd0, 0x73, 0x0f, 0xe8, 0x3c, 0xa5, 0x62, 0x19, 0xbe, 0x84,
    0x2d, 0xf1, 0x56, 0x0a, 0xc7, 0x9e, 0x33, 0x68, 0xdb, 0x14, 0x7f, 0xa2, 0x4b, 0xe0, 0x35, 0x8c, 0x59,
    0x06, 0xfd, 0x92, 0x2e, 0x71, 0xca, 0x1d, 0xb4, 0x47, 0xe9, 0x50, 0x8b, 0x3a, 0xd6, 0x65, 0x0c, 0xaf};
// nettle's Blowfish block of 8 bytes sets both the IV length and the padding unit.
constexpr int kBlock = BLOWFISH_BLOCK_SIZE;

// Stays false until LoadSettingsAtStart settles on a usable set, and stays false after a refused
// or failed recovery.
bool g_mayBeSaved = false;

// blowfish_set_key returns 0 for a weak key, so true means the key was accepted.
bool setKey(blowfish_ctx& ctx)
{
    return blowfish_set_key(&ctx, sizeof kProgramKey, kProgramKey) != 0;
}

// The digest is taken over the base64 text and is itself base64. Unsealing compares it to spot a
// changed file.
QByteArray digestOf(const QByteArray& cipherText)
{
    return QCryptographicHash::hash(cipherText, QCryptographicHash::Md5).toBase64();
}

QByteArray encipher(const QByteArray& plain)
{
    blowfish_ctx ctx;
    if (!setKey(ctx)) qFatal("settings program key is a weak Blowfish key");
    QByteArray data = plain;
    // Padding always adds 1 to kBlock bytes, each holding the pad length. For example, 13 bytes
    // get three bytes of 3, and 16 bytes get a full block of 8s, so decipher always has a pad to
    // strip.
    const int pad = kBlock - int(data.size() % kBlock);
    data.append(pad, char(pad));
    // A fresh system-random IV for each seal, so the same text seals differently every time.
    QByteArray iv(kBlock, Qt::Uninitialized);
    for (int i = 0; i < kBlock; ++i)
        iv[i] = char(QRandomGenerator::system()->bounded(256));
    QByteArray out = iv;
    QByteArray cipher(data.size(), Qt::Uninitialized);
    QByteArray chain = iv; // cbc_encrypt advances the IV it is given
    cbc_encrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(blowfish_encrypt), kBlock,
                reinterpret_cast<uint8_t*>(chain.data()), size_t(data.size()),
                reinterpret_cast<uint8_t*>(cipher.data()),
                reinterpret_cast<const uint8_t*>(data.constData()));
    // The IV comes first, then the cipher text; decipher takes the first block back as the IV.
    return out + cipher;
}

std::optional<QByteArray> decipher(const QByteArray& bytes)
{
    // Anything shorter than the IV plus one block, or not made of whole blocks, is rejected.
    if (bytes.size() < 2 * kBlock || bytes.size() % kBlock != 0) return std::nullopt;
    blowfish_ctx ctx;
    if (!setKey(ctx)) return std::nullopt;
    QByteArray chain = bytes.left(kBlock);
    const QByteArray cipher = bytes.mid(kBlock);
    QByteArray plain(cipher.size(), Qt::Uninitialized);
    cbc_decrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(blowfish_decrypt), kBlock,
                reinterpret_cast<uint8_t*>(chain.data()), size_t(cipher.size()),
                reinterpret_cast<uint8_t*>(plain.data()),
                reinterpret_cast<const uint8_t*>(cipher.constData()));
    // Every pad byte must equal the pad length. Any mismatch gives nullopt, and the caller treats
    // the file as corrupt.
    const int pad = static_cast<unsigned char>(plain.back());
    if (pad < 1 || pad > kBlock) return std::nullopt;
    for (int i = 0; i < pad; ++i)
        if (static_cast<unsigned char>(plain[plain.size() - 1 - i]) != pad) return std::nullopt;
    plain.chop(pad);
    return plain;
}

// A complete copy of the bytes in a temporary file beside its target, flushed to disk and read back.
// Removed again unless it was moved over its target.
class StagedCopy
{
public:
    // On any failure ready() stays false and error() holds the reason. m_temp is set right after
    // opening, so the destructor also removes a half-written copy.
    StagedCopy(const QString& target, const QByteArray& bytes) : m_target(target)
    {
        // QTemporaryFile creates the file readable by its user only.
        QTemporaryFile f(target + QStringLiteral(".XXXXXX"));
        // Auto-removal is off so the file survives closing and can be renamed. The destructor
        // takes over removing it.
        f.setAutoRemove(false);
        if (!f.open()) {
            m_error = f.errorString();
            return;
        }
        m_temp = f.fileName();
        // A full file system may only show at the flush or at the sync: each is checked.
        if (f.write(bytes) != bytes.size() || !f.flush()) {
            m_error = f.errorString();
            return;
        }
        // flush only hands the data to the OS. fsync puts it on disk before a rename can expose
        // it.
        if (::fsync(f.handle()) != 0) {
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        f.close();
        QFile back(m_temp);
        // The whole content is compared, so a short or altered write is caught before the target
        // is touched.
        if (!back.open(QIODevice::ReadOnly) || back.readAll() != bytes) {
            m_error = back.error() != QFileDevice::NoError
                          ? back.errorString()
                          : QStringLiteral("the written copy reads back differently");
            return;
        }
        m_ready = true;
    }
    // m_temp is cleared after a successful rename, so only an unused copy is deleted.
    ~StagedCopy()
    {
        if (!m_temp.isEmpty()) QFile::remove(m_temp);
    }
    StagedCopy(const StagedCopy&) = delete;
    StagedCopy& operator=(const StagedCopy&) = delete;

    bool ready() const { return m_ready; }
    QString error() const { return m_error; }

    // Moves the copy over its target in one step: the target is either the old file or the new.
    bool replaceTarget()
    {
        // On POSIX, rename replaces the target in one step within one file system. That holds here
        // because the copy sits beside its target.
        if (::rename(QFile::encodeName(m_temp).constData(), QFile::encodeName(m_target).constData()) != 0) {
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        m_temp.clear();
        // Syncing the folder makes the rename itself durable. Its errors are ignored because the
        // file is already in place.
        syncFolder(m_target);
        return true;
    }

private:
    static void syncFolder(const QString& path)
    {
        const int fd =
            ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return;
        ::fsync(fd);
        ::close(fd);
    }

    QString m_target;
    QString m_temp;
    QString m_error;
    bool m_ready = false;
};

// The passwords among the settings. They are kept out of the sealed file, in a file of their own
// readable by the user only: the seal's key is in the program, so it hides nothing from anyone
// who has the program.
struct SecretSetting
{
    const char* section;
    const char* key;
    int field; // the ";"-separated field that is secret, or -1 for the whole value
};
// Alt_db keeps only its fifth ";"-field (index 4) secret; each Main key is secret as a whole.
constexpr SecretSetting kSecrets[] = {{"Database", "Alt_db", 4},
                                      {"Main", "EmailPassword", -1},
                                      {"Main", "FTPUserPassword", -1},
                                      {"Main", "CCClientServerPassword", -1}};

// A field beyond the value's end gives an empty string, which the callers treat as no secret.
QString secretOf(const QString& value, int field)
{
    return field < 0 ? value : value.split(QLatin1Char(';')).value(field);
}

// Otherwise it pads with empty fields, sets the field and drops trailing empty fields. For
// example, "a;b" with field 4 and "x" gives "a;b;;;x", and "a;b;c;d;x" with "" gives "a;b;c;d".
QString withSecret(const QString& value, int field, const QString& secret)
{
    if (field < 0) return secret;
    QStringList parts = value.split(QLatin1Char(';'));
    // Clearing a field that the value does not reach returns the value unchanged.
    if (secret.isEmpty() && parts.size() <= field) return value;
    while (parts.size() <= field)
        parts.append(QString());
    parts[field] = secret;
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    return parts.join(QLatin1Char(';'));
}

// Moves the secrets of store into secrets; store keeps everything else.
void takeSecrets(TBrenloMemIniFile& store, TBrenloMemIniFile& secrets)
{
    for (const SecretSetting& s : kSecrets) {
        const QString section = QString::fromLatin1(s.section);
        const QString key = QString::fromLatin1(s.key);
        if (!store.valueExists(section, key)) continue;
        const QString value = store.readString(section, key, {});
        const QString secret = secretOf(value, s.field);
        // Only non-empty secrets are moved, so an empty password writes no key to the secrets
        // file.
        if (secret.isEmpty()) continue;
        secrets.writeString(section, key, secret);
        store.writeString(section, key, withSecret(value, s.field, {}));
    }
}

// Puts the secrets read from their file back among the settings.
void giveSecrets(const TBrenloMemIniFile& secrets, TBrenloMemIniFile& store)
{
    for (const SecretSetting& s : kSecrets) {
        const QString section = QString::fromLatin1(s.section);
        const QString key = QString::fromLatin1(s.key);
        // Only keys present in the secrets file are touched, and the other fields of an Alt_db
        // value stay as stored.
        if (!secrets.valueExists(section, key)) continue;
        const QString value = store.readString(section, key, {});
        if (!secretOf(value, s.field).isEmpty()) continue; // an older file that still holds its own
        store.writeString(section, key, withSecret(value, s.field, secrets.readString(section, key, {})));
    }
}

// nullopt when the file cannot be opened or unsealed. A blank file reads as empty text, which
// loads as no settings, not as corrupt.
std::optional<QString> readSettingsText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = f.readAll();
    if (bytes.trimmed().isEmpty()) return QString();
    return UnsealSettingsText(bytes);
}

} // namespace

QByteArray SealSettingsText(const QString& iniText)
{
    // The UTF-8 text is sealed and base64-encoded, then ";" and the digest of that base64 text are
    // appended.
    const QByteArray cipher = encipher(iniText.toUtf8()).toBase64();
    return cipher + ';' + digestOf(cipher);
}

std::optional<QString> UnsealSettingsText(const QByteArray& fileContent)
{
    // Plain text containing "[Main]" is taken as it is. A sealed file cannot contain it, because
    // base64 has no brackets.
    if (fileContent.contains("[Main]")) return QString::fromUtf8(fileContent);
    const qsizetype semi = fileContent.indexOf(';');
    if (semi < 0) return std::nullopt;
    const QByteArray cipher = fileContent.left(semi);
    // Whitespace around the digest, such as a final newline, is ignored.
    const QByteArray digest = fileContent.mid(semi + 1).trimmed();
    if (digestOf(cipher) != digest) return std::nullopt;
    // Strict decoding: any byte outside base64 makes the file corrupt.
    const auto decoded = QByteArray::fromBase64Encoding(cipher, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    const auto plain = decipher(*decoded);
    if (!plain) return std::nullopt;
    return QString::fromUtf8(*plain);
}

SettingsLoad LoadSettingsFile(const QString& path, TBrenloMemIniFile& store)
{
    // The store is cleared and bound to path first, so even a Missing or Corrupt result leaves an
    // empty store that saves to path.
    store.clear();
    store.setFileName(path);
    if (!QFileInfo::exists(path)) return SettingsLoad::Missing;
    const auto text = readSettingsText(path);
    if (!text) return SettingsLoad::Corrupt;
    store.setText(*text);
    // A missing or unreadable secrets file is not an error; the settings simply load without their
    // passwords.
    QFile secretsFile(SettingsSecretsFile(path));
    if (secretsFile.open(QIODevice::ReadOnly)) {
        TBrenloMemIniFile secrets;
        secrets.setText(QString::fromUtf8(secretsFile.readAll()));
        giveSecrets(secrets, store);
    }
    return SettingsLoad::Loaded;
}

QString SettingsBackupFile(const QString& path)
{
    return path + QStringLiteral(".bak");
}
QString SettingsDamagedFile(const QString& path)
{
    return path + QStringLiteral(".damaged");
}
QString SettingsSecretsFile(const QString& path)
{
    const QFileInfo info(path);
    // completeBaseName drops only the last suffix: "/cfg/app.ini" gives "/cfg/app.secrets", while
    // its backup is "/cfg/app.ini.bak".
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".secrets");
}

bool SaveSettingsFile(const TBrenloMemIniFile& store, QString* error,
                      const std::function<void()>& beforeRename)
{
    const QString path = store.fileName();
    if (path.isEmpty()) {
        if (error) *error = QStringLiteral("no file name");
        return false;
    }
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    // The folder holds secrets: only its user may look into it.
    QFile::setPermissions(QFileInfo(path).absolutePath(), QFile::ReadOwner | QFile::WriteOwner |
                                                              QFile::ExeOwner | QFile::ReadUser |
                                                              QFile::WriteUser | QFile::ExeUser);
    // The secrets are stripped from a copy, so store keeps its passwords for the rest of the run.
    TBrenloMemIniFile open;
    open.setText(store.text());
    TBrenloMemIniFile secrets;
    takeSecrets(open, secrets);
    const QString secretsPath = SettingsSecretsFile(path);
    std::optional<StagedCopy> nextSecrets;
    // A secrets file is staged even when no secrets remain but an old one exists. The old file is
    // then overwritten with empty text, so removed passwords do not survive.
    if (!secrets.sections().isEmpty() || QFileInfo::exists(secretsPath)) {
        nextSecrets.emplace(secretsPath, secrets.text().toUtf8());
        if (!nextSecrets->ready()) return fail(nextSecrets->error());
    }
    // Everything is staged before any rename, so a failure up to this point changes no target
    // file, and the destructors remove the temporary copies.
    StagedCopy next(path, SealSettingsText(open.text()));
    if (!next.ready()) return fail(next.error());
    // The previous file becomes the backup only when it is itself a readable settings file, and
    // only once the new one is safely on disk beside it. An older file's passwords stay out of it.
    std::optional<StagedCopy> backup;
    // A missing, blank-free unreadable or unsealable previous file gives no backup, so such a file
    // never replaces an existing .bak.
    if (const auto previous = readSettingsText(path)) {
        TBrenloMemIniFile before;
        before.setText(*previous);
        TBrenloMemIniFile dropped;
        takeSecrets(before, dropped);
        QFile old(path);
        // If the previous file still held passwords, the backup is a resealed copy without them;
        // otherwise its bytes are copied unchanged.
        const QByteArray bytes = !dropped.sections().isEmpty()   ? SealSettingsText(before.text())
                                 : old.open(QIODevice::ReadOnly) ? old.readAll()
                                                                 : QByteArray();
        backup.emplace(SettingsBackupFile(path), bytes);
        if (!backup->ready()) return fail(backup->error());
    }
    // Renames run in the order backup, hook, secrets, main. If a later rename fails, the main file
    // is still the previous one.
    if (backup && !backup->replaceTarget()) return fail(backup->error());
    // beforeRename runs once the backup is in place and before the new secrets and main files
    // replace theirs.
    if (beforeRename) beforeRename();
    if (nextSecrets && !nextSecrets->replaceTarget()) return fail(nextSecrets->error());
    if (!next.replaceTarget()) return fail(next.error());
    return true;
}

bool LoadSettingsAtStart(const QString& path, TBrenloMemIniFile& store)
{
    // Reset first, so a failed recovery leaves saving blocked.
    g_mayBeSaved = false;
    // Both Loaded and Missing count as success; a missing file starts from an empty store.
    if (LoadSettingsFile(path, store) != SettingsLoad::Corrupt) {
        g_mayBeSaved = true;
        return true;
    }
    Prompter& p = AppPrompter();
    p.error(Translate(8101, QStringLiteral("Configuration file is corrupted.")));
    const QString title = Translate(8102, QStringLiteral("Settings"));
    const QString backup = SettingsBackupFile(path);
    TBrenloMemIniFile fromBackup;
    bool useBackup = false;
    // The backup is offered only when it exists and unseals.
    if (LoadSettingsFile(backup, fromBackup) == SettingsLoad::Loaded)
        useBackup =
            p.yesNo(title, Translate(8103, QStringLiteral("Start with the settings saved before the last "
                                                          "exit (backup copy)?")));
    // Defaults are offered when the backup is refused or unavailable. Refusing both returns false
    // and leaves saving blocked.
    if (!useBackup &&
        !p.yesNo(title,
                 Translate(8104, QStringLiteral("Start with default settings? The damaged file is kept "
                                                "as %1."))
                     .arg(QFileInfo(SettingsDamagedFile(path)).fileName())))
        return false;

    // Keep the damaged file for inspection; the next save must not replace it.
    QFile::remove(SettingsDamagedFile(path));
    // QFile::rename does not overwrite, hence the remove just before it. If the move fails, the
    // start is aborted so the next save cannot replace the damaged file.
    if (!QFile::rename(path, SettingsDamagedFile(path))) {
        p.error(Translate(8105, QStringLiteral("The damaged configuration file could not be moved aside: %1"))
                    .arg(path));
        return false;
    }
    // The store is rebound to the main path, so a backup chosen here is written over the main file
    // at exit.
    store.clear();
    store.setFileName(path);
    if (useBackup) store.setText(fromBackup.text());
    g_mayBeSaved = true;
    return true;
}

bool SettingsMayBeSaved()
{
    return g_mayBeSaved;
}

bool LoadAllSettingsAtStart()
{
    // ReadAllSettings and the record rules run only once a usable store is settled.
    if (!LoadSettingsAtStart(ConfigFile(), Settings())) return false;
    ReadAllSettings(Settings());
    RegisterCoreRecordRules([](const QString& key) { return PrefsValue(key); });
    return true;
}

bool SaveSettingsAtExit()
{
    // Without a settled startup load nothing is written, so a refused recovery leaves the damaged
    // file where it is.
    if (!g_mayBeSaved) return false;
    TBrenloMemIniFile& store = Settings();
    // The current in-memory values are written into the store before it is sealed and saved.
    WriteAllSettings(store);
    QString error;
    if (SaveSettingsFile(store, &error)) return true;
    AppPrompter().error(Translate(8106, QStringLiteral("The settings could not be saved: %1")).arg(error));
    return false;
}

} // namespace velmora
