// Printing on a printer of the operating system, through the three page modules: the canvas
// (lines drawn one under the other), the alternative report module and the HTML module. The
// windows library provides the implementation (it needs Qt's printing); the logic only hands it
// a job.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace velmora {

enum class PageModule { Canvas, Alternative, Html };

struct PageJob
{
    QString printerName; // empty: the default printer
    QString text;        // lines separated by CR LF
    int copies = 1;
    QString font; // settings font text; empty for the default
    bool showLogo = false;
    QString logoPath;
    bool stretchLogo = false;
    bool printInCenter = false;
    bool showIcons = false;
    int iconScale = 25;
    QList<QPair<QString, QByteArray>> icons;                                 // line text -> picture data
    double marginTop = 1, marginLeft = 1, marginBottom = 1, marginRight = 1; // millimetres
    QByteArray fiscalPicture;
};

class PageOutput
{
public:
    virtual ~PageOutput() = default;
    // True when printed; otherwise error says why (shown by the caller).
    virtual bool print(PageModule module, const PageJob& job, QString& error) = 0;
};

// Null until the windows library installs one.
PageOutput* AppPageOutput();
void SetAppPageOutput(PageOutput* output);

} // namespace velmora
