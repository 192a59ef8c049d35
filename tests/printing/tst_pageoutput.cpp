/*
 * Prints bills through QtPageOutput into PDF files and reads them back with the pdftotext and
 * pdfimages command-line tools to check where text and images land. receiptPdf builds an output
 * whose printer factory makes one PDF printer per copy in a temporary directory and records each
 * file name in m_documents. init empties that list before every test, so tests find their
 * documents by index in creation order. job makes a PageJob with one fixed monospaced font, so
 * widths can be worked out from a character width. The file also checks HtmlBillText and the
 * errors MakeSystemPrinter gives for unknown or empty names.
 */
#include "printing/ui/QtPageOutput.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace velmora;

namespace {

// One word as pdftotext places it: its page, counted from 1, and the top-left corner of its box in
// points.
struct Word
{
    int page;
    double x, y;
    QString text;
};

// The words of a PDF with their page and top-left position in points (pdftotext -bbox).
QList<Word> pdfWords(const QString& pdf, QSizeF* pageSize = nullptr)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished();
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    QList<Word> words;
    // The page number counts the page tags seen so far, so a word before any page tag would get
    // page 0.
    int page = 0;
    // One pattern matches either a page tag, whose width and height land in groups 1 and 2, or a
    // word tag, whose corner and text land in groups 3 to 5. An empty group 1 tells the two apart.
    static const QRegularExpression tag(QStringLiteral(
        R"RX(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)RX"));
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty()) {
            ++page;
            // With several pages, the size of the last page is kept.
            if (pageSize) *pageSize = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
        } else {
            words.append({page, m.captured(3).toDouble(), m.captured(4).toDouble(), m.captured(5)});
        }
    }
    return words;
}

// Counts the images pdfimages lists. Its list starts with a two-line header, so 2 is taken from
// the count of non-empty lines, and a PDF without images gives 0.
int pdfImages(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    p.waitForFinished();
    return int(QString::fromUtf8(p.readAllStandardOutput())
                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                   .size()) -
           2;
}

} // namespace

class TstPageOutput : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QStringList m_documents;

    // A receipt roll: 80 mm wide, short pages so that page breaks come quickly, no margins.
    QtPageOutput receiptPdf(double heightMm = 60)
    {
        // QtPageOutput calls the factory once per copy with the name to use. That name already
        // carries the copy suffix, as copies-2.pdf in eachCopyIsADocumentOfItsOwn shows.
        return QtPageOutput([this, heightMm](const QString& name, int copy, QString& error) {
            auto printer = MakeSystemPrinter(
                QStringLiteral("PDF:") + m_dir.filePath(name + QStringLiteral(".pdf")), copy, error);
            printer->setPageSize(QPageSize(QSizeF(80, heightMm), QPageSize::Millimeter));
            printer->setFullPage(true);
            printer->setPageMargins(QMarginsF(0, 0, 0, 0));
            // The file name is read back from the printer so that tests open exactly the file that
            // was written.
            m_documents << printer->outputFileName();
            return printer;
        });
    }
    PageJob job(const QString& name, const QString& text)
    {
        PageJob j;
        j.printerName = name;
        j.text = text;
        // Every job uses the same monospaced font, so positions can be checked against a fixed
        // character width.
        j.font = QStringLiteral("1;0;DejaVu Sans Mono;2;10;");
        return j;
    }
    QString logo()
    {
        // A plain 100 by 50 pixel picture, so a stretched logo is half as high as it is wide.
        QImage img(100, 50, QImage::Format_RGB32);
        img.fill(Qt::black);
        const QString path = m_dir.filePath(QStringLiteral("logo.png"));
        img.save(path);
        return path;
    }

private slots:
    void init() { m_documents.clear(); }

    void centredTextSitsInTheMiddleOfThePaper()
    {
        QtPageOutput out = receiptPdf();
        PageJob j = job(QStringLiteral("centre"), QStringLiteral("HOTEL\r\nROOM-12-BILL\r\n"));
        QString error;
        j.printInCenter = true;
        QVERIFY2(out.print(PageModule::Canvas, j, error), qPrintable(error));
        QSizeF page;
        const QList<Word> words = pdfWords(m_documents.value(0), &page);
        QCOMPARE(words.size(), 2);
        // Both lines start at the same margin, which centres the longest line.
        const double charWidth = 6.02; // DejaVu Sans Mono at 10 pt
        // The longest line, ROOM-12-BILL, has 12 characters (72.24 points). On an 80 mm page of
        // about 226.8 points that gives (226.8 - 72.24) / 2, about 77.3 points from the left edge.
        const double expected = (page.width() - 12 * charWidth) / 2;
        QVERIFY2(qAbs(words[0].x - expected) < 1.5, qPrintable(QString::number(words[0].x)));
        QVERIFY(qAbs(words[1].x - words[0].x) < 0.5);

        j.printInCenter = false;
        j.printerName = QStringLiteral("left");
        QVERIFY(out.print(PageModule::Canvas, j, error));
        // Without centring, the first word starts at the page edge, because the page has no
        // margin.
        QVERIFY(pdfWords(m_documents.value(1)).value(0).x < 1);
    }

    void longBillsBreakOntoNewPages()
    {
        // A 30 mm page holds only a few lines, so 40 lines spread over more than two pages.
        QtPageOutput out = receiptPdf(30);
        QStringList lines;
        for (int i = 1; i <= 40; ++i)
            lines << QStringLiteral("LINE%1").arg(i);
        QString error;
        QVERIFY(out.print(PageModule::Canvas, job(QStringLiteral("long"), lines.join(QStringLiteral("\r\n"))),
                          error));
        QSizeF page;
        const QList<Word> words = pdfWords(m_documents.value(0), &page);
        QStringList got;
        for (const Word& w : words)
            got << w.text;
        // Every line comes out once and in order, so nothing is lost or repeated at a page break.
        QCOMPARE(got, lines);
        QVERIFY(words.last().page > 2);
        // A new page starts at its top, and no line runs off the bottom.
        for (int i = 1; i < words.size(); ++i) {
            if (words[i].page != words[i - 1].page) QVERIFY(words[i].y < 3);
            QVERIFY(words[i].y < page.height() - 10);
        }
    }

    void aStretchedLogoIsNoWiderThanThePage()
    {
        QtPageOutput out = receiptPdf(200);
        PageJob j = job(QStringLiteral("logo-short"), QStringLiteral("SHORT\r\n"));
        j.showLogo = true;
        j.stretchLogo = true;
        j.logoPath = logo();
        QString error;
        QVERIFY(out.print(PageModule::Canvas, j, error));
        QCOMPARE(pdfImages(m_documents.value(0)), 1);
        // Stretched to the text's width (5 characters): half as high, then 4 pixels and one line.
        const double shortTop = pdfWords(m_documents.value(0)).value(0).y;
        // SHORT is 5 characters, 30.1 points wide. The logo stretched to that width is 15.05
        // points high, so the text starts below that height and within 20 points of it.
        QVERIFY2(shortTop > 5 * 6.02 / 2 && shortTop < 5 * 6.02 / 2 + 20,
                 qPrintable(QString::number(shortTop)));

        j.printerName = QStringLiteral("logo-long");
        // Sixty characters are wider than the paper, so the stretched logo is capped at the page
        // width and its height is half of that.
        j.text = QString(60, u'W'); // wider than the paper
        QVERIFY(out.print(PageModule::Canvas, j, error));
        QSizeF page;
        const double longTop = pdfWords(m_documents.value(1), &page).value(0).y;
        QVERIFY2(longTop > page.width() / 2 && longTop < page.width() / 2 + 20,
                 qPrintable(QString::number(longTop)));
    }

    void eachCopyIsADocumentOfItsOwn()
    {
        QtPageOutput out = receiptPdf();
        PageJob j = job(QStringLiteral("copies"), QStringLiteral("COPY"));
        j.copies = 2;
        QString error;
        QVERIFY(out.print(PageModule::Canvas, j, error));
        // Two copies give two files, and the second is named with a -2 suffix.
        QCOMPARE(m_documents.size(), 2);
        QCOMPARE(m_documents[1], m_dir.filePath(QStringLiteral("copies-2.pdf")));
        for (const QString& doc : m_documents)
            QCOMPARE(pdfWords(doc).value(0).text, QStringLiteral("COPY"));
    }

    void iconsAppearAboveTheirLine()
    {
        QtPageOutput out = receiptPdf(200);
        QImage icon(20, 20, QImage::Format_RGB32);
        icon.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        icon.save(&buffer, "PNG");
        PageJob j = job(QStringLiteral("icons"), QStringLiteral("1 Tea\r\n1 Cake\r\n"));
        j.showIcons = true;
        j.iconScale = 100;
        // Icons are keyed by the exact text of a line, so only the 1 Cake line gets one, and one
        // image is found in the PDF.
        j.icons = {{QStringLiteral("1 Cake"), png}};
        QString error;
        QVERIFY(out.print(PageModule::Canvas, j, error));
        QCOMPARE(pdfImages(m_documents.value(0)), 1);
        const QList<Word> words = pdfWords(m_documents.value(0));
        // "1 Cake" is pushed down by the icon (as wide as the line, 5 characters): far more than a line.
        QVERIFY(words.size() == 4 && words[2].y - words[0].y > 2 * 12);
    }

    void htmlAndReportModulesPrintTheText()
    {
        QtPageOutput out = receiptPdf(200);
        QString error;
        // The HTML module prints the body without its tags, and the Alternative module prints the
        // plain text. Both give the two lines as words.
        QVERIFY(out.print(
            PageModule::Html,
            job(QStringLiteral("html"), QStringLiteral("<html><body>Dinner\r\nTotal</body></html>")), error));
        QVERIFY(out.print(PageModule::Alternative,
                          job(QStringLiteral("report"), QStringLiteral("Breakfast\r\nTotal")), error));
        QStringList html, report;
        for (const Word& w : pdfWords(m_documents.value(0)))
            html << w.text;
        for (const Word& w : pdfWords(m_documents.value(1)))
            report << w.text;
        QCOMPARE(html, (QStringList{QStringLiteral("Dinner"), QStringLiteral("Total")}));
        QCOMPARE(report, (QStringList{QStringLiteral("Breakfast"), QStringLiteral("Total")}));
    }

    void htmlBillText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("html");
        // HtmlBillText turns CRLF into <br> only inside the body, and it returns a text holding a
        // table unchanged.
        QTest::newRow("plain") << "a\r\nb"
                               << "a<br>b";
        QTest::newRow("body only") << "<html>\r\n<body>a\r\nb</body>\r\n</html>"
                                   << "<html>\r\n<body>a<br>b</body>\r\n</html>";
        QTest::newRow("table as it is") << "<table>\r\n<tr></tr></table>"
                                        << "<table>\r\n<tr></tr></table>";
    }
    void htmlBillText()
    {
        QFETCH(QString, text);
        QFETCH(QString, html);
        QCOMPARE(HtmlBillText(text), html);
    }

    void anUnknownPrinterIsAnError()
    {
        QString error;
        // An unknown name fails with an error that repeats the name.
        QVERIFY(!MakeSystemPrinter(QStringLiteral("No Such Printer"), 0, error));
        QCOMPARE(error, QStringLiteral("Printer not found: No Such Printer"));
        // An empty name is not the default printer.
        QVERIFY(!MakeSystemPrinter(QString(), 0, error));
        QCOMPARE(error, QStringLiteral("No printer is selected"));
    }
};

VELMORA_TEST_MAIN(TstPageOutput)
#include "tst_pageoutput.moc"
