/*
 * Builds the import dialog: one check box per import column in the file's order, a choice of
 * delimited-file kind, and Import, Cancel and Help buttons. Import asks the Prompter for a file
 * filtered by the chosen kind. It then hands the columns with their current ticks, the kind's
 * separator and the skip-header text to ImportDelimitedFile. The dialog is accepted only when that
 * succeeds. m_columns and m_boxes share their indexes, which columns() relies on. ImportData runs
 * the dialog modally and reports whether an import went through.
 */
#include "core/ui/TfrmDataImport.h"

#include "core/DelimitedText.h"
#include "core/Translation.h"
#include "core/ui/HelpPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

TfrmDataImport::TfrmDataImport(Db& db, Prompter& prompter, const QString& table,
                               const QList<ImportColumn>& columns, const QString& skipHeader, QWidget* parent)
    : QDialog(parent), m_db(db), m_prompter(prompter), m_table(table), m_skipHeader(skipHeader),
      m_columns(columns)
{
    setObjectName(QStringLiteral("frmDataImport"));
    setWindowTitle(Translate(13510, QStringLiteral("Data Import")));
    auto* box = new QGroupBox(Translate(13511, QStringLiteral("The file's columns, in their order")), this);
    auto* boxLay = new QVBoxLayout(box);
    for (const ImportColumn& c : columns) {
        QString caption = c.caption;
        // A form caption's trailing colon is dropped so the box reads as a plain name, e.g.
        // "Name:" becomes "Name".
        if (caption.endsWith(QLatin1Char(':'))) caption.chop(1);
        auto* check = new QCheckBox(caption, box);
        // The object name comes from the first comma-separated part of the target: a target "a,b"
        // gives "cba".
        check->setObjectName(QStringLiteral("cb") + c.target.section(QLatin1Char(','), 0, 0));
        check->setChecked(c.checked);
        boxLay->addWidget(check);
        // Appended in the same order as m_columns, so index i of both lists is the same column.
        m_boxes << check;
    }
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("cbFileKind"));
    for (DelimitedKind k : {DelimitedKind::Comma, DelimitedKind::Semicolon, DelimitedKind::Tab})
        m_kind->addItem(FileFilterOf(k), int(k));
    auto* form = new QFormLayout;
    form->addRow(Translate(13512, QStringLiteral("File type:")), m_kind);

    auto* import = new QPushButton(Translate(13513, QStringLiteral("Import")), this);
    import->setObjectName(QStringLiteral("btImport"));
    import->setDefault(true);
    auto* cancel = new QPushButton(Translate(2306, QStringLiteral("Cancel")), this);
    cancel->setObjectName(QStringLiteral("btCancel"));
    auto* help = new QPushButton(Translate(13514, QStringLiteral("Help")), this);
    help->setObjectName(QStringLiteral("btHelp"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(import);
    buttons->addWidget(cancel);
    buttons->addWidget(help);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(box);
    lay->addLayout(form);
    lay->addLayout(buttons);
    connect(import, &QPushButton::clicked, this, &TfrmDataImport::runImport);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    SetUpHelpButton(help, QStringLiteral("dataimport"), true);
}

QList<ImportColumn> TfrmDataImport::columns() const
{
    // Captions and targets are copied unchanged; only the checked flags are replaced by the boxes'
    // current state.
    QList<ImportColumn> out = m_columns;
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i].checked = m_boxes.at(i)->isChecked();
    return out;
}

void TfrmDataImport::runImport()
{
    const auto kind = DelimitedKind(m_kind->currentData().toInt());
    const QString path = m_prompter.chooseOpenFile(windowTitle(), FileFilterOf(kind));
    // Cancelling the file chooser gives an empty path and leaves the window open.
    if (path.isEmpty()) return;
    // On failure importFile has already shown the error, and the window stays open for another
    // try.
    if (importFile(path)) accept();
}

bool TfrmDataImport::importFile(const QString& path)
{
    // The kind is read again here rather than passed in, so importFile can also be called directly
    // with a path.
    const auto kind = DelimitedKind(m_kind->currentData().toInt());
    const ImportOutcome out =
        ImportDelimitedFile(m_db, m_table, columns(), path, SeparatorOf(kind), m_skipHeader);
    if (!out.ok) {
        m_prompter.error(out.error); // the window stays open to try again
        return false;
    }
    m_prompter.information(ImportedText(out.count));
    return true;
}

bool ImportData(Db& db, Prompter& prompter, const QString& table, const QList<ImportColumn>& columns,
                const QString& skipHeader, QWidget* parent)
{
    // The dialog lives on the stack; exec blocks until Import succeeds or the user cancels.
    TfrmDataImport window(db, prompter, table, columns, skipHeader, parent);
    return window.exec() == QDialog::Accepted;
}

} // namespace velmora
