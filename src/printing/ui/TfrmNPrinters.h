// The "Notification Printers" window: the kitchen and bar printers, each with its connection,
// device name and location, and its ticket template and settings behind "Options...".
#pragma once

#include "core/Db.h"
#include "printing/NotificationPrinters.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reload(int selectId = 0);
    void fillGrid();
    void showRow(int row);
    void rowChanged(int row, int previousRow);
    void connectionChanged();
    NPrinterRow rowFromFields() const;

    Db& m_db;
    Prompter& m_prompter;
    QList<NPrinterRow> m_rows;
    QTableWidget* m_grid;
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
    int m_editRow = -1; // the row being edited or added
    bool m_moving = false;
};

} // namespace velmora
