// The simulated barcode scanner, fed labels from code.
#pragma once

#include "devices/SimBase.h"

namespace velmora::sim {

class SimScanner : public SimEventSource<OposScanner, QString>
{
public:
    using SimEventSource::SimEventSource;

protected:
    void fire(const QString& label) override
    {
        if (onData) onData(label);
    }
};

} // namespace velmora::sim
