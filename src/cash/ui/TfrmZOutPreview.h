// The Z-out report as the bill printer lays it out: printed on the bill printer, previewed as a
// page, or saved as a PDF file.
#pragma once

#include <QDialog>
#include <functional>

class QPlainTextEdit;

namespace velmora {

class Prompter;

struct ZOutPreviewOptions
{
    QString fontText; // the bill font (settings font text); empty: a fixed-width font
    bool printInCenter = false;
    // Prints on the bill printer; true when printed.
    std::function<bool(const QString& text)> printOnBillPrinter;
};

class TfrmZOutPreview : public QDialog
{
    Q_OBJECT
public:
    TfrmZOutPreview(const QString& title, const QString& text, ZOutPreviewOptions options, Prompter& prompter,
                    QWidget* parent = nullptr);

    void PrintOnBillPrinter();
    // The report went to the bill printer from here.
    bool printed() const { return m_printed; }
    void Preview();
    void SavePdf();

private:
    QString m_title;
    QString m_text;
    ZOutPreviewOptions m_options;
    Prompter& m_prompter;
    QPlainTextEdit* m_view;
    bool m_printed = false;
};

} // namespace velmora
