// The opening sequence every point-of-sale device goes through (create the control, check its
// version, open, claim, enable), with the messages the user sees for each failure, and the handle
// that keeps a device open, claimed and enabled for its owner.
#pragma once

#include "devices/DeviceFactory.h"
#include "devices/OposDevices.h"

#include <memory>

namespace velmora {

class Prompter;

constexpr int kClaimTimeoutMs = 1000;
constexpr int kMsrClaimTimeoutMs = 3000;

// Runs the sequence for kind and logical name; on any failure shows its message, releases what was
// opened and returns null.
std::unique_ptr<OposDevice> OposOpenDevice(DeviceKind kind, const QString& logicalName, int claimTimeoutMs,
                                           Prompter& prompter, DeviceFactory& factory);
// Disables, releases and closes.
void OposReleaseDevice(OposDevice& device);

// The message lines for a result code of open or claim (empty for success).
QStringList OposOpenMessage(DeviceKind kind, OposResult result);
QStringList OposClaimMessage(DeviceKind kind, OposResult result);

// One device of a kind held by its owner.
template <class T> class OposHandle
{
public:
    explicit OposHandle(DeviceKind kind, int claimTimeoutMs = kClaimTimeoutMs)
        : m_kind(kind), m_claimTimeout(claimTimeoutMs)
    {
    }
    ~OposHandle() { release(); }
    OposHandle(const OposHandle&) = delete;
    OposHandle& operator=(const OposHandle&) = delete;

    T* get() const { return m_device.get(); }
    bool isOpen() const { return bool(m_device); }
    const QString& logicalName() const { return m_name; }

    // The open device for name: the one held when the name is the same, else a new one opened with
    // the sequence (the old one released first). Null when the sequence failed.
    T* ensureOpen(const QString& name, Prompter& prompter, DeviceFactory& factory = AppDeviceFactory())
    {
        if (m_device && m_name == name) return m_device.get();
        release();
        auto device = OposOpenDevice(m_kind, name, m_claimTimeout, prompter, factory);
        if (auto* typed = dynamic_cast<T*>(device.get())) {
            device.release();
            m_device.reset(typed);
            m_name = name;
        } else if (device) {
            OposReleaseDevice(*device);
        }
        return m_device.get();
    }

    void release()
    {
        if (m_device) OposReleaseDevice(*m_device);
        m_device.reset();
        m_name.clear();
    }

private:
    DeviceKind m_kind;
    int m_claimTimeout;
    std::unique_ptr<T> m_device;
    QString m_name;
};

} // namespace velmora
