/*
 * A registry that forwards device events to the callbacks that registered for them. Barcode and
 * card callbacks are kept in two maps keyed by ids drawn from one shared counter. Read errors are
 * only traced.
 */
#include "security/DeviceListeners.h"

#include "core/Trace.h"

namespace velmora {

int DeviceListeners::addBarcodeListener(BarcodeFn fn)
{
    // One counter serves both maps, so an id is never in both, and removeListener can drop it
    // without knowing its kind. Ids start at 1.
    m_barcode.insert(m_next, std::move(fn));
    return m_next++;
}

int DeviceListeners::addCardListener(CardFn fn)
{
    m_card.insert(m_next, std::move(fn));
    return m_next++;
}

void DeviceListeners::removeListener(int id)
{
    m_barcode.remove(id);
    m_card.remove(id);
}

void DeviceListeners::barcodeScanned(const QString& text)
{
    // A listener may close its window and remove itself: walk a copy.
    const auto listeners = m_barcode;
    // QMap iterates in key order, so listeners are called in the order they were added.
    for (const auto& fn : listeners)
        fn(text);
}

void DeviceListeners::cardSwiped(const CardTracks& card)
{
    const auto listeners = m_card;
    for (const auto& fn : listeners)
        fn(card);
}

void DeviceListeners::cardReadError(const QString& message)
{
    TraceMark(QStringLiteral("MSR error: ") + message);
}

DeviceListeners& CardDevices()
{
    static DeviceListeners d;
    return d;
}

} // namespace velmora
