// "More Actions": the order screen's further actions on its order, each a button that the
// worker's rights enable.
#pragma once

#include "orders/OrderActions.h"

#include <QDialog>

namespace velmora {

class TfrmMoreActions : public QDialog
{
    Q_OBJECT
public:
    enum class Choice { None, Transfer, Split, Divide };

    TfrmMoreActions(const MoreActions& available, QWidget* parent = nullptr);
    Choice choice() const { return m_choice; }

private:
    Choice m_choice = Choice::None;
};

} // namespace velmora
