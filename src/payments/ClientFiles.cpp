/*
 * Keeps a client's documents as whole bodies in ClientFile, and lists, reads and deletes them by
 * key. A file on disk or a scanned image is turned into a name, an extension and its bytes, then
 * stored through AddClientFile. For viewing, a stored body is written back out by
 * WriteFileForViewing into a temporary folder that lasts until the program ends.
 */
#include "payments/ClientFiles.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace velmora {

namespace {
const QString kList = QStringLiteral(
    "select clientfileid, name, ext from ClientFile where clientid=:clientid order by clientfileid");
const QString kInsert = QStringLiteral(
    "insert into ClientFile (name, body, ext, clientid) values (:name, :body, :ext, :clientid) "
    "returning clientfileid");
const QString kBody = QStringLiteral("select body from ClientFile where clientfileid=:clientfileid");
const QString kDelete = QStringLiteral("delete from ClientFile where clientfileid=:clientfileid");
} // namespace

QString ClientFileName(const QString& name, const QString& ext)
{
    // ("report", "pdf") gives "report.pdf"; ("notes", "") gives "notes".
    return ext.isEmpty() ? name : name + QLatin1Char('.') + ext;
}

QList<ClientFileRow> LoadClientFiles(Db& db, int clientId)
{
    QList<ClientFileRow> list;
    // Rows come oldest first by key, with name and ext trimmed.
    db.forEach(kList, {{QStringLiteral("clientid"), clientId}}, [&](const QSqlRecord& r) {
        list << ClientFileRow{r.value(0).toInt(), r.value(1).toString().trimmed(),
                              r.value(2).toString().trimmed()};
    });
    return list;
}

// Returns the new row's key from the insert's returning clause. A name or extension that is too
// long is cut, not refused.
int AddClientFile(Db& db, int clientId, const QString& name, const QString& ext, const QByteArray& body)
{
    // The columns hold 255 and 10 characters.
    return db.insertReturning(kInsert, {{QStringLiteral("name"), name.left(255)},
                                        {QStringLiteral("body"), body},
                                        {QStringLiteral("ext"), ext.left(10)},
                                        {QStringLiteral("clientid"), clientId}});
}

std::optional<int> AddClientFileFromPath(Db& db, int clientId, const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray body = f.readAll();
    // completeBaseName keeps everything but the last suffix: "a.b.pdf" is stored as name "a.b"
    // with extension "pdf". A file without a dot gets an empty extension.
    const QFileInfo info(path);
    return AddClientFile(db, clientId, info.completeBaseName(), info.suffix(), body);
}

QByteArray ClientFileBody(Db& db, int clientfileid)
{
    return db.scalar(kBody, {{QStringLiteral("clientfileid"), clientfileid}}).toByteArray();
}

void DeleteClientFile(Db& db, int clientfileid)
{
    db.exec(kDelete, {{QStringLiteral("clientfileid"), clientfileid}});
}

QString WriteFileForViewing(const QByteArray& body, const QString& ext)
{
    // One folder per view: the viewer may still hold the previous file open. QTemporaryDir makes
    // the folder readable by this user only.
    static std::vector<std::unique_ptr<QTemporaryDir>> folders;
    // Any early return below destroys dir, and the folder with it. Only the folder of a file that
    // was fully written is moved into folders, whose static lifetime keeps it until the program
    // exits.
    auto dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid()) return {};
    const QString path = dir->filePath(ClientFileName(QStringLiteral("file"), ext));
    QFile f(path);
    // A short write counts as a failure and returns an empty path.
    if (!f.open(QIODevice::WriteOnly) || f.write(body) != body.size()) return {};
    f.close();
    folders.push_back(std::move(dir));
    return path;
}

std::optional<int> StoreScannedImage(Db& db, int clientId, const QImage& image)
{
    if (image.isNull()) return std::nullopt;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // The image is encoded in memory through the buffer. If encoding fails, none is returned and
    // nothing is stored.
    if (!image.save(&buffer, "JPEG", 90)) return std::nullopt;
    return AddClientFile(db, clientId, QStringLiteral("file"), QStringLiteral("jpg"), jpeg);
}

} // namespace velmora
