// "Divide Order": into how many equal parts the order is divided.
#pragma once

#include <QDialog>

class QSpinBox;

namespace velmora {

class TfrmDivideOrder : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDivideOrder(QWidget* parent = nullptr);
    int parts() const;

private:
    QSpinBox* m_parts;
};

} // namespace velmora
