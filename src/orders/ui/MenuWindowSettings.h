// What the catalogue windows (items, categories, modifiers) take from the settings, given to
// them by whoever opens them.
#pragma once

#include "inventory/StockSettings.h"

#include <QString>
#include <array>

namespace velmora {

struct MenuWindowSettings
{
    int iconWidth = 65;
    int iconHeight = 65;
    std::array<bool, 4> calcTax{false, false, false, false};
    std::array<QString, 4> taxName;
    std::array<QString, 9> customFieldName; // an empty name hides the field
    bool useBarcodeReader = false;
    QString dataDir;     // "Save all icons to files" writes under its folder "Icons"
    StockSettings stock; // with the stock location this workstation sells from
};

// This workstation's values as the preferences hold them now.
MenuWindowSettings MenuWindowSettingsFromPrefs();

} // namespace velmora
