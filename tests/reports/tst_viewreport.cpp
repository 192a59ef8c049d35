// The "View Report" window: the page file it writes, and saving the page as a web page or a PDF.
#include "reports/ui/TfrmViewReport.h"
#include "support/ScriptedPrompter.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTextBrowser>

using namespace velmora;
using velmora::test::ScriptedPrompter;
using velmora::test::TestTmpDir;

namespace {
// The page has bare \n line ends and non-ASCII letters. This tests how the written file converts
// line ends and keeps UTF-8, and how the viewer shows the text.
const QString kPage =
    QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Arrivals</title></head>\n"
                   "<body><h1>Arrivals</h1><p>Señor Pérez</p></body></html>");

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // Returns empty when the file cannot be opened, so a missing file fails the contains or
    // startsWith check instead of stopping the test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TstViewReport : public QObject
{
    Q_OBJECT
private slots:
    void showsThePageAndWritesThePageFile()
    {
        ScriptedPrompter prompter;
        const QString folder = TestTmpDir() + QStringLiteral("/pages");
        TfrmViewReport w(kPage, prompter, nullptr, false, folder);
        w.show();
        // The window writes the page to report.htm in the folder passed to its constructor.
        QCOMPARE(w.pageFile(), QDir(folder).filePath(QStringLiteral("report.htm")));
        const QByteArray file = readAll(w.pageFile());
        QVERIFY(file.contains("<title>Arrivals</title></head>\r\n<body>"));
        // Every \n in the file is part of a \r\n pair, so all line ends were converted.
        QCOMPARE(file.count("\n"), file.count("\r\n"));
        QVERIFY(QString::fromUtf8(file).contains(QStringLiteral("Señor Pérez")));
        QVERIFY(w.findChild<QTextBrowser*>(QStringLiteral("browser"))
                    ->toPlainText()
                    .contains(QStringLiteral("Señor Pérez")));
    }

    void savesAsWebPageAndPdf()
    {
        ScriptedPrompter prompter;
        const QString folder = TestTmpDir() + QStringLiteral("/saved");
        QDir().mkpath(folder);
        TfrmViewReport w(kPage, prompter, nullptr, false, folder);
        // The answered name has no extension, and the page is expected at arrivals.htm, so saving
        // as a web page adds .htm.
        prompter.answerSaveFile(folder + QStringLiteral("/arrivals"));
        w.findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
        QVERIFY(readAll(folder + QStringLiteral("/arrivals.htm")).contains("<h1>Arrivals</h1>"));
        prompter.answerSaveFile(folder + QStringLiteral("/arrivals.pdf"));
        w.findChild<QPushButton*>(QStringLiteral("btnPdf"))->click();
        // A PDF file begins with the bytes "%PDF".
        QVERIFY(readAll(folder + QStringLiteral("/arrivals.pdf")).startsWith("%PDF"));
        // Cancelled: nothing written, nothing said.
        prompter.answerSaveFile(QString());
        // An empty answer stands for a cancelled save dialog.
        w.findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
        QVERIFY(prompter.errors.isEmpty());
    }

    void unwritableFileIsReported()
    {
        ScriptedPrompter prompter;
        TfrmViewReport w(kPage, prompter, nullptr, false, TestTmpDir() + QStringLiteral("/pages"));
        // The folder does not exist, so the write fails. Exactly one error must be shown, and it
        // must name the file.
        prompter.answerSaveFile(TestTmpDir() + QStringLiteral("/no/such/folder/page.htm"));
        w.findChild<QPushButton*>(QStringLiteral("btnSave"))->click();
        QCOMPARE(prompter.errors.size(), 1);
        QVERIFY(prompter.errors.first().contains(QStringLiteral("page.htm")));
    }
};

VELMORA_TEST_MAIN(TstViewReport)
#include "tst_viewreport.moc"
