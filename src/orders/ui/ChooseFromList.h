// A short list to choose one row from (order types, client types): OK, double click or Enter.
#pragma once

#include "orders/OrderTypes.h"

#include <optional>

class QWidget;

namespace velmora {

// The chosen row's key, or none on Cancel. A first "(none)" row gives 0.
std::optional<int> ChooseFromList(QWidget* parent, const QString& title, const QList<NamedRow>& rows,
                                  int currentId);

} // namespace velmora
