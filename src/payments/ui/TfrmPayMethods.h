// The Payment Methods window: the list of PayOption rows with Add, Edit, Save and Delete.
#pragma once

#include "core/Db.h"
#include "payments/PayMethods.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace velmora {

class TfrmPayMethods : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmPayMethods(Db& db, QWidget* parent = nullptr);

private:
    void reload(int selectId);
    void showCurrent();
    void setEditing(bool editing);
    void addClicked();
    void editClicked();
    void saveClicked();
    void cancelClicked();
    void deleteClicked();

    // Held by reference, so the Db passed to the constructor has to outlive the window.
    Db& m_db;
    QList<PayOptionRecord> m_rows;
    QList<int> m_mediaTypes;
    // A separate record from the rows in m_rows, so it can hold the values of the row being edited
    // apart from the list.
    PayOptionRecord m_editing;
    // Starts false, so a newly built window begins outside the editing state until setEditing
    // changes it.
    bool m_isEditing = false;

    QListWidget* m_list = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_note = nullptr;
    QComboBox* m_mediaType = nullptr;
    QCheckBox* m_countMedia = nullptr;
    QLineEdit* m_fiscName = nullptr;
    QLineEdit* m_depAccount = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_delete = nullptr;
};

} // namespace velmora
