// Document scanners: one image from the scanner, for files attached to records. The real back
// end speaks SANE; tests and the demonstration use SANE's own "test" device, and a fake can
// hand over any image.
#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

namespace velmora {

class ImageScanner
{
public:
    virtual ~ImageScanner() = default;
    // One scanned page; a null image when nothing came back (errorText says why).
    virtual QImage acquire() = 0;
    virtual QString errorText() const = 0;
};

// SANE: the device named (for example "test" or "test:0"), or the first one SANE finds when the
// name is empty. SANE's "test" device is found even where the system's configuration leaves it
// out.
std::unique_ptr<ImageScanner> MakeSaneScanner(const QString& deviceName);

// The scanner of this workstation: the device named by VELMORA_SCANNER, else the first found.
// Tests replace it.
using ScannerFactory = std::function<std::unique_ptr<ImageScanner>()>;
ScannerFactory& AppScannerFactory();

} // namespace velmora
