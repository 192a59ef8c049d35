// "View Report": shows an HTML page (a report, a client form, an invoice) and prints it,
// previews the print, or saves it as a web page or a PDF file.
#pragma once

#include <QDialog>

class QTextBrowser;

namespace velmora {

class Prompter;

class TfrmViewReport : public QDialog
{
    Q_OBJECT
public:
    // The page is written to the page file and shown. In print mode it goes to the printer as
    // soon as it is shown, and the window closes.
    TfrmViewReport(const QString& html, Prompter& prompter, QWidget* parent = nullptr, bool printMode = false,
                   const QString& pageFolder = {});

    QString html() const { return m_html; }
    QString pageFile() const { return m_pageFile; }

    void Print();
    void Preview();
    void Save();
    void SavePdf();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString documentTitle() const;

    QString m_html;
    Prompter& m_prompter;
    bool m_printMode;
    QString m_pageFile;
    QTextBrowser* m_browser = nullptr;
};

// Shows html in a "View Report" window of its own (modeless, freed when closed).
void ShowReportWindow(const QString& html, Prompter& prompter, QWidget* parent = nullptr,
                      bool printMode = false);

} // namespace velmora
