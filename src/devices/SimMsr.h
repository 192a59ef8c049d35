// The simulated magnetic card reader, fed cards or read errors from code.
#pragma once

#include "devices/SimBase.h"

#include <variant>

namespace velmora::sim {

using MsrItem = std::variant<MsrData, MsrError>;

class SimMsr : public SimEventSource<OposMsr, MsrItem>
{
public:
    using SimEventSource::SimEventSource;
    void setParseDecodeData(bool parse) override
    {
        m_s->calls << QStringLiteral("parse ") + flag(parse);
        m_parse = parse;
    }

protected:
    void fire(const MsrItem& item) override
    {
        if (const auto* e = std::get_if<MsrError>(&item)) {
            if (onError) onError(*e);
            return;
        }
        MsrData d = std::get<MsrData>(item);
        if (!m_decode || !m_parse) {
            // Without parsing the reader delivers the tracks only.
            const MsrData raw{d.track1, d.track2, d.track3, {}, {}, {}, {}, {}, {}, {}, {}};
            d = raw;
        }
        if (onData) onData(d);
    }

private:
    bool m_parse = false;
};

} // namespace velmora::sim
