// The "Notification Printers" window: the kitchen and bar printers, each with its connection,
// device name and location, and its ticket template and settings behind "Options...".
#pragma once

#include "core/Db.h"
#include "core/ui/RowTableModel.h"
#include "printing/NotificationPrinters.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace velmora {

class Prompter;

class TfrmNPrinters : public QWidget
{
    Q_OBJECT
public:
    TfrmNPrinters(Db& db, Prompter& prompter, QWidget* parent = nullptr);
    bool editing() const { return m_editRow >= 0; }
    // Writes a pending edit; false when it failed (the edit stays).
    bool save();
    void cancel();
    void add();
    void edit();
    void remove();
    void options();

protected:
    void hideEvent(QHideEvent* e) override;

private:
    void reload(int selectId = 0);
    void setCurrentRow(int row);
    void showRow(int row);
    void rowChanged(const QModelIndex& current);
    void connectionChanged();
    NPrinterRow rowFromFields() const;

    Db& m_db;
    Prompter& m_prompter;
    RowTableModel<NPrinterRow>* m_model;
    QTableView* m_grid;
    QComboBox* m_connection;
    QLineEdit* m_ldn;
    QPushButton* m_choose;
    QLineEdit* m_location;
    QPushButton* m_add;
    QPushButton* m_edit;
    QPushButton* m_delete;
    QPushButton* m_save;
    QPushButton* m_cancel;
    QPushButton* m_options;
    int m_editRow = -1;  // the row being edited or added
    int m_shownRow = -1; // the row the fields show
};

} // namespace velmora
