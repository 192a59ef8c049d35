// The control objects of point-of-sale devices: one interface per kind. A control is created for
// a logical device name, then opened, claimed and enabled; back ends are the simulators and the
// real devices this platform can drive.
#pragma once

#include "devices/OposTypes.h"

#include <QString>
#include <functional>

namespace velmora {

class OposDevice
{
public:
    virtual ~OposDevice() = default;
    virtual DeviceKind kind() const = 0;

    virtual int controlObjectVersion() const { return kControlVersion; }
    virtual OposResult open(const QString& logicalName) = 0;
    virtual OposResult claimDevice(int timeoutMs) = 0;
    virtual void setDeviceEnabled(bool enabled) = 0;
    virtual bool deviceEnabled() const = 0;
    virtual OposResult releaseDevice() = 0;
    virtual OposResult close() = 0;
    // Text of the last failure, for messages beyond the result code. After a failed operation it
    // reads as the rest of a sentence that starts with the device ("is out of paper").
    virtual QString lastErrorText() const { return {}; }
};

class OposPosPrinter : public OposDevice
{
public:
    DeviceKind kind() const override { return DeviceKind::Printer; }
    virtual bool capTransaction() const = 0;
    virtual OposResult transactionPrint(PrinterStation station, TransactionControl control) = 0;
    // Lines are separated by CR LF or LF.
    virtual OposResult printNormal(PrinterStation station, const QString& text) = 0;
    virtual OposResult cutPaper(int percentage) = 0;
};

class OposCashDrawer : public OposDevice
{
public:
    DeviceKind kind() const override { return DeviceKind::CashDrawer; }
    virtual OposResult openDrawer() = 0;
    virtual bool drawerOpened() const = 0;
    virtual OposResult waitForDrawerClose(int beepTimeoutMs, int beepFrequency, int beepDurationMs,
                                          int beepDelayMs) = 0;
};

class OposLineDisplay : public OposDevice
{
public:
    DeviceKind kind() const override { return DeviceKind::LineDisplay; }
    virtual OposResult clearText() = 0;
    virtual OposResult displayText(const QString& text, DisplayAttribute attribute) = 0;
    virtual OposResult displayTextAt(int row, int column, const QString& text,
                                     DisplayAttribute attribute) = 0;
};

// Data events: while data events are disabled, data waits; enabling them delivers the first waiting
// item, and each delivery disables them again until the listener re-enables them.
class OposEventSource : public OposDevice
{
public:
    virtual void setDataEventEnabled(bool enabled) = 0;
    virtual bool dataEventEnabled() const = 0;
    virtual void setDecodeData(bool decode) = 0;
};

class OposScanner : public OposEventSource
{
public:
    DeviceKind kind() const override { return DeviceKind::Scanner; }
    std::function<void(const QString& label)> onData;
};

class OposMsr : public OposEventSource
{
public:
    DeviceKind kind() const override { return DeviceKind::Msr; }
    virtual void setParseDecodeData(bool parse) = 0;
    std::function<void(const MsrData& data)> onData;
    std::function<void(const MsrError& error)> onError;
};

class OposFiscalPrinter : public OposDevice
{
public:
    DeviceKind kind() const override { return DeviceKind::FiscalPrinter; }
    // Amounts are currency in units of 1/10000.
    virtual OposResult beginFiscalReceipt(bool printHeader) = 0;
    virtual OposResult endFiscalReceipt(bool printTrailer) = 0;
    virtual OposResult printRecItem(const QString& description, qint64 price, int quantity, int vatInfo,
                                    qint64 unitPrice, const QString& unitName) = 0;
    virtual OposResult printRecItemRefund(const QString& description, qint64 amount, int quantity,
                                          int vatInfo, qint64 unitAmount, const QString& unitName) = 0;
    virtual OposResult printRecSubtotal(qint64 amount) = 0;
    virtual OposResult printRecSubtotalAdjustment(int adjustmentType, const QString& description,
                                                  qint64 amount) = 0;
    virtual OposResult printRecTotal(qint64 total, qint64 payment, const QString& description) = 0;
};

// Currency of the control objects: amount x 10000, rounded.
qint64 ToOposCurrency(double amount);

} // namespace velmora
