// "Transfer Order to another table": the code of the table the order moves to.
#pragma once

#include "core/Db.h"

#include <QDialog>

class QLineEdit;

namespace velmora {

class TfrmTransferOrder : public QDialog
{
    Q_OBJECT
public:
    TfrmTransferOrder(const Db& db, QWidget* parent = nullptr);
    QString tableCode() const;

private:
    QLineEdit* m_code;
};

} // namespace velmora
