// Where scanned barcodes and swiped cards reach the windows that listen for them (the login,
// the workers window). The device layer reports data here; a window listens while it is open.
#pragma once

#include "security/CardHash.h"

#include <QMap>
#include <QString>
#include <functional>

namespace velmora {

class DeviceListeners
{
public:
    using BarcodeFn = std::function<void(const QString& text)>;
    using CardFn = std::function<void(const CardTracks& card)>;

    // Returns an id for removeListener.
    int addBarcodeListener(BarcodeFn fn);
    int addCardListener(CardFn fn);
    void removeListener(int id);

    // Called by the device layer.
    void barcodeScanned(const QString& text);
    void cardSwiped(const CardTracks& card);
    // A card that could not be read is only traced.
    void cardReadError(const QString& message);

private:
    int m_next = 1;
    QMap<int, BarcodeFn> m_barcode;
    QMap<int, CardFn> m_card;
};

DeviceListeners& CardDevices();

// Removes the listener when it goes out of scope.
class ScopedDeviceListener
{
public:
    ScopedDeviceListener() = default;
    explicit ScopedDeviceListener(int id) : m_id(id) {}
    ~ScopedDeviceListener() { reset(); }
    ScopedDeviceListener(const ScopedDeviceListener&) = delete;
    ScopedDeviceListener& operator=(const ScopedDeviceListener&) = delete;
    void reset(int id = 0)
    {
        if (m_id) CardDevices().removeListener(m_id);
        m_id = id;
    }

private:
    int m_id = 0;
};

} // namespace velmora
