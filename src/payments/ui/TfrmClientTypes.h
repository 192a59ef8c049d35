// The Client Types window: the list of ClientType rows with New, Edit, Save and Delete.
#pragma once

#include "core/Db.h"
#include "payments/ClientTypes.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace velmora {

class Prompter;

class TfrmClientTypes : public QWidget
{
    Q_OBJECT
public:
    TfrmClientTypes(Db& db, Prompter& prompter, QWidget* parent = nullptr);

private:
    void reload(int selectId);
    void showCurrent();
    void setEditing(bool editing);
    void newClicked();
    void editClicked();
    void saveClicked();
    void cancelClicked();
    void deleteClicked();

    Db& m_db;
    Prompter& m_prompter;
    // Rows as last loaded, sharing indexes with the list's rows.
    QList<ClientTypeRow> m_rows;
    // The row being created or edited; carries its key to save and cancel.
    ClientTypeRow m_editing;
    // Set while the form is editable; showCurrent, saveClicked and cancelClicked check it first.
    bool m_isEditing = false;

    QListWidget* m_list = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_code = nullptr;
    QCheckBox* m_calccom = nullptr;
    QPushButton *m_new = nullptr, *m_edit = nullptr, *m_save = nullptr, *m_cancel = nullptr,
                *m_delete = nullptr;
};

} // namespace velmora
