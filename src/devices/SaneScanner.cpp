/*
 * Acquires one image through SANE: acquire starts the library, scan opens the named device or the
 * first one SANE lists, starts a frame and reads it in 64 KiB chunks until end of frame, and
 * toImage turns the raw bytes into an 8-bit grayscale or RGB QImage. Each acquire pairs sane_init
 * with sane_exit, so no handle outlives a call, and failures are kept in m_error for errorText.
 * AppScannerFactory makes scanners for the device named in VELMORA_SCANNER, where an empty name
 * means the first scanner found.
 */
#include "devices/ImageScanner.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <sane/sane.h>

namespace velmora {

namespace {

// Debian ships SANE's "test" back end switched off in dll.conf: for that device SANE reads a
// configuration of our own that switches it on.
void enableTestBackend()
{
    // Static, so the folder and the dll.conf in it last until the process ends and SANE finds them
    // on every later sane_init.
    static QTemporaryDir dir;
    static bool done = false;
    // Does its work at most once per process, and never overrides a SANE_CONFIG_DIR that is
    // already set.
    if (done || !dir.isValid() || qEnvironmentVariableIsSet("SANE_CONFIG_DIR")) return;
    QFile f(dir.filePath(QStringLiteral("dll.conf")));
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write("test\n");
    f.close();
    // A trailing ":" keeps the system's folders after ours.
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(dir.path()) + ':');
    done = true;
}

// Lines are counted from the bytes received rather than from p.lines, so a frame whose height SANE
// did not know beforehand still converts, and bytes short of a full line are dropped: with bpl
// 300, 90 100 bytes give 300 lines and the last 100 bytes are ignored.
QImage toImage(const SANE_Parameters& p, const QByteArray& data)
{
    const int width = p.pixels_per_line;
    const int bpl = p.bytes_per_line;
    if (width <= 0 || bpl <= 0) return {};
    const int lines = int(data.size() / bpl);
    if (lines <= 0) return {};
    const bool rgb = p.format == SANE_FRAME_RGB;
    if (!rgb && p.format != SANE_FRAME_GRAY) return {};
    QImage img(width, lines, rgb ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
    const auto* src = reinterpret_cast<const uchar*>(data.constData());
    const int channels = rgb ? 3 : 1;
    for (int y = 0; y < lines; ++y) {
        const uchar* line = src + qsizetype(y) * bpl;
        uchar* out = img.scanLine(y);
        // x counts samples, not pixels, so an RGB line of width 100 has 300 of them; depth 1 packs
        // eight samples per byte, most significant bit first, depth 16 keeps the high byte of each
        // host-order sample, and any other depth copies bytes as they are.
        for (int x = 0; x < width * channels; ++x) {
            switch (p.depth) {
            case 1: // 1 is black in SANE's line art
                out[x] = (line[x / 8] & (0x80 >> (x % 8))) ? 0 : 255;
                break;
            case 16: {
                quint16 v;
                memcpy(&v, line + x * 2, 2);
                out[x] = uchar(v >> 8);
                break;
            }
            default:
                out[x] = line[x];
                break;
            }
        }
    }
    return img;
}

class SaneScanner : public ImageScanner
{
public:
    explicit SaneScanner(QString device) : m_device(std::move(device)) {}

    QImage acquire() override
    {
        m_error.clear();
        if (m_device.startsWith(QStringLiteral("test"))) enableTestBackend();
        SANE_Int version = 0;
        if (sane_init(&version, nullptr) != SANE_STATUS_GOOD) {
            m_error = QStringLiteral("SANE could not start");
            return {};
        }
        QImage img = scan();
        // sane_exit runs after scan has closed its handle, whatever scan returned.
        sane_exit();
        return img;
    }

    QString errorText() const override { return m_error; }

private:
    QImage scan()
    {
        QByteArray name = m_device.toUtf8();
        if (name.isEmpty()) {
            const SANE_Device** list = nullptr;
            // SANE_TRUE limits the list to local devices; the list ends with a null pointer, so a
            // null list[0] means none was found.
            if (sane_get_devices(&list, SANE_TRUE) != SANE_STATUS_GOOD || !list || !list[0]) {
                m_error = QStringLiteral("no scanner found");
                return {};
            }
            name = list[0]->name;
        }
        SANE_Handle h = nullptr;
        SANE_Status st = sane_open(name.constData(), &h);
        if (st != SANE_STATUS_GOOD) {
            m_error = QString::fromUtf8(sane_strstatus(st));
            return {};
        }
        QImage img;
        st = sane_start(h);
        SANE_Parameters p{};
        if (st == SANE_STATUS_GOOD) st = sane_get_parameters(h, &p);
        if (st == SANE_STATUS_GOOD) {
            QByteArray data;
            // p.lines may be unknown (not positive), so the reserve is only a size hint, taken
            // when both figures are positive.
            if (p.lines > 0 && p.bytes_per_line > 0) data.reserve(qsizetype(p.lines) * p.bytes_per_line);
            QByteArray buf(64 * 1024, Qt::Uninitialized);
            for (;;) {
                SANE_Int len = 0;
                st = sane_read(h, reinterpret_cast<SANE_Byte*>(buf.data()), SANE_Int(buf.size()), &len);
                // Any status other than GOOD ends the loop: SANE_STATUS_EOF is the normal end of
                // the frame, and anything else is reported as an error below.
                if (st != SANE_STATUS_GOOD) break;
                data.append(buf.constData(), len);
            }
            if (st == SANE_STATUS_EOF) img = toImage(p, data);
            if (img.isNull() && m_error.isEmpty())
                m_error = st == SANE_STATUS_EOF ? QStringLiteral("unsupported image format")
                                                : QString::fromUtf8(sane_strstatus(st));
        } else {
            m_error = QString::fromUtf8(sane_strstatus(st));
        }
        // sane_cancel also runs after a failed start, so the handle is idle before sane_close.
        sane_cancel(h);
        sane_close(h);
        return img;
    }

    QString m_device;
    QString m_error;
};

} // namespace

std::unique_ptr<ImageScanner> MakeSaneScanner(const QString& deviceName)
{
    // Trimmed so that surrounding spaces in the environment variable do not break the name; an
    // empty result selects the first device.
    return std::make_unique<SaneScanner>(deviceName.trimmed());
}

ScannerFactory& AppScannerFactory()
{
    static ScannerFactory f = [] { return MakeSaneScanner(qEnvironmentVariable("VELMORA_SCANNER")); };
    return f;
}

} // namespace velmora
