// The settings file on disk: sealing, loading at start and the atomic save at exit.
//
// Sealed form: one line "<cipher>;<digest>". cipher is the Base64 text of the ini text (UTF-8)
// enciphered with Blowfish in CBC mode under the fixed program key, a random 8-byte IV first and
// PKCS#7 padding; digest is the Base64 text of the MD5 of the cipher text (as characters).
// A file whose text contains "[Main]" is taken as plain ini text. The seal keeps the file from
// being edited by hand; it is no protection, so no password is sealed (see SettingsSecretsFile).
#pragma once

#include "settings/BrenloMemIniFile.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace velmora {

QByteArray SealSettingsText(const QString& iniText);
// The ini text, or nothing when the digest does not match or the cipher text does not decipher.
std::optional<QString> UnsealSettingsText(const QByteArray& fileContent);

enum class SettingsLoad { Loaded, Missing, Corrupt };

// Reads path into store (its file name becomes path). A missing or empty file gives an empty
// store; a corrupt one leaves the store empty.
SettingsLoad LoadSettingsFile(const QString& path, TBrenloMemIniFile& store);

// The copy of the previous file kept by every save, and where a damaged file is moved aside.
QString SettingsBackupFile(const QString& path);
QString SettingsDamagedFile(const QString& path);
// The passwords among the settings (the database field's password, the e-mail, FTP and card
// server passwords): a plain ini file beside the settings ("default.secrets"), readable by its
// user only. Loading puts them back among the settings; saving takes them out again.
QString SettingsSecretsFile(const QString& path);

// Writes the store sealed to its file name, its secrets to their own file: each a complete copy
// in a temporary file of the same folder, flushed and read back, then renamed over the old one,
// after the old one was copied to the backup. Every file is made readable by its user only, and
// so is the folder. beforeRename runs before the renames of the new files (tests throw from it
// to play a crash). False with the system's reason when writing failed: then the old files and
// the backup are as they were.
bool SaveSettingsFile(const TBrenloMemIniFile& store, QString* error = nullptr,
                      const std::function<void()>& beforeRename = {});

// Start-up: loads path into store. On a damaged file shows "Configuration file is corrupted."
// and offers the backup, then the defaults; a damaged file is moved aside, never overwritten.
// False when the user chose neither: the program ends and nothing is written at exit.
bool LoadSettingsAtStart(const QString& path, TBrenloMemIniFile& store);
// True once LoadSettingsAtStart succeeded: only then may the exit write the file.
bool SettingsMayBeSaved();
// The start-up hook: LoadSettingsAtStart on ConfigFile(), ReadAllSettings, and the record rules
// that take their defaults from the settings.
bool LoadAllSettingsAtStart();
// Exit: WriteAllSettings into Settings() and save it, when the load succeeded. Failures are shown.
bool SaveSettingsAtExit();

} // namespace velmora
