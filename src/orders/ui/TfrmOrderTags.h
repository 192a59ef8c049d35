// The "Order Tags" window: the order types window over the order tags.
#pragma once

#include "orders/ui/TfrmOrderTypes.h"

namespace velmora {

class TfrmOrderTags : public TfrmOrderTypes
{
public:
    TfrmOrderTags(Db& db, Prompter& prompter, QWidget* parent = nullptr)
        : TfrmOrderTypes(db, prompter, NamedTable::OrderTag, parent)
    {
    }
};

} // namespace velmora
