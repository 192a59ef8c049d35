// The table code dialog of the "Tables" window: adds a table or renames one.
#pragma once

#include "core/Db.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace velmora {

class Prompter;

class TfrmTable_Editor : public QDialog
{
    Q_OBJECT
public:
    // How the list refreshes after the dialog.
    enum class Refresh { Nothing, InPlace, ToLastRow };

    // tableid 0 adds a table; otherwise the table is renamed from code.
    TfrmTable_Editor(Db& db, Prompter& prompter, int tableid = 0, const QString& code = {},
                     QWidget* parent = nullptr);
    Refresh refresh() const { return m_refresh; }
    int tableId() const { return m_tableid; }

private:
    void okClicked();

    Db& m_db;
    Prompter& m_prompter;
    int m_tableid;
    QString m_code;
    Refresh m_refresh = Refresh::Nothing;
    QLineEdit* m_field;
    QPushButton* m_ok;
};

} // namespace velmora
