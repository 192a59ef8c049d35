// Documents attached to a client: stored whole in the database, written out for viewing into a
// folder of this process alone, scanned pages stored as JPEG.
#pragma once

#include "core/Db.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <optional>

namespace velmora {

struct ClientFileRow
{
    int clientfileid = 0;
    QString name; // without folder and extension
    QString ext;  // without the dot
};

// name + "." + ext, or name alone without an extension.
QString ClientFileName(const QString& name, const QString& ext);

QList<ClientFileRow> LoadClientFiles(Db& db, int clientId);
int AddClientFile(Db& db, int clientId, const QString& name, const QString& ext, const QByteArray& body);
// Stores the file at path under its own name; none when it cannot be read.
std::optional<int> AddClientFileFromPath(Db& db, int clientId, const QString& path);
QByteArray ClientFileBody(Db& db, int clientfileid);
void DeleteClientFile(Db& db, int clientfileid);

// Writes body as "file.<ext>" ("file" without an extension) into a new folder that only this
// user can read and that is removed when the program ends; the path, empty when it could not be
// written.
QString WriteFileForViewing(const QByteArray& body, const QString& ext);

// A scanned page stored as the file "file" with the extension "jpg" (JPEG quality 90); none when
// the image could not be encoded.
std::optional<int> StoreScannedImage(Db& db, int clientId, const QImage& image);

} // namespace velmora
