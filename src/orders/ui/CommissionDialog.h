// "Choose Commission": the worker credited with a line and the commission rate.
#pragma once

#include "core/Db.h"
#include "orders/Commission.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora {

class TfrmChooseCommission : public QDialog
{
    Q_OBJECT
public:
    // chooseLineWorker runs the worker choice on the line (it stores the line's worker).
    TfrmChooseCommission(Db& db, const CommissionLine& line,
                         std::function<void(int menuitemid)> chooseLineWorker, QWidget* parent = nullptr);

private:
    void showLine();
    void chooseWorker();
    void choose();
    void updateButtons();

    Db& m_db;
    CommissionLine m_line;
    std::function<void(int)> m_chooseLineWorker;
    QLabel* m_item;
    QLabel* m_worker;
    QLineEdit* m_rate;
    QPushButton* m_choose;
};

// The line command "Choose Commission". True when the line's commission was stored.
bool ChooseLineCommission(QWidget* parent, Db& db, int menuitemid,
                          std::function<void(int menuitemid)> chooseLineWorker);

} // namespace velmora
