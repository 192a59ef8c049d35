// The "Data Import" window: which columns the file holds (ticked, in the file's order), which
// kind of delimited file it is, and the import itself.
#pragma once

#include "core/DataImport.h"
#include "core/Prompter.h"

#include <QDialog>

class QCheckBox;
class QComboBox;

namespace velmora {

class TfrmDataImport : public QDialog
{
    Q_OBJECT
public:
    TfrmDataImport(Db& db, Prompter& prompter, const QString& table, const QList<ImportColumn>& columns,
                   const QString& skipHeader, QWidget* parent = nullptr);

    // Asks the file and imports it; the window closes with success when the import succeeded.
    void runImport();
    // Imports a chosen file of the chosen kind.
    bool importFile(const QString& path);
    QList<ImportColumn> columns() const;

private:
    Db& m_db;
    Prompter& m_prompter;
    QString m_table;
    QString m_skipHeader;
    QList<ImportColumn> m_columns;
    QList<QCheckBox*> m_boxes;
    QComboBox* m_kind;
};

// Runs the window; true when an import succeeded (the caller reloads its list).
bool ImportData(Db& db, Prompter& prompter, const QString& table, const QList<ImportColumn>& columns,
                const QString& skipHeader = {}, QWidget* parent = nullptr);

} // namespace velmora
