/*
 * Opens a point-of-sale device in a fixed order: create it through the factory, check the control
 * version, open, claim, then enable. Each failing result code is turned into message lines that
 * the user sees through the prompter. Every failure after creation hands the device to
 * OposReleaseDevice before null is returned. The open and claim message builders are public as
 * well, so other callers can word those failures in the same way.
 */
#include "devices/OposOpen.h"

#include "core/Prompter.h"
#include "core/Trace.h"
#include "core/Translation.h"

namespace velmora {

namespace {

void show(Prompter& prompter, const QStringList& lines)
{
    // All lines go into one error prompt, separated by newlines.
    prompter.error(lines.join(u'\n'));
}

} // namespace

// Returns an empty list for Success, so callers can test isEmpty instead of the code.
QStringList OposOpenMessage(DeviceKind kind, OposResult result)
{
    const QString k = DeviceCaption(kind);
    switch (result) {
    case OposResult::Success:
        return {};
    case OposResult::NoService:
        return {
            Translate(
                9401,
                QStringLiteral("Could not establish a connection to the corresponding OPOS Service Object.")),
            Translate(9402, QStringLiteral("Install the drivers supplied by the manufacturer of this %1."))
                .arg(k)};
    case OposResult::Illegal:
        return {k + Translate(9403, QStringLiteral(" is already open.")),
                Translate(9404, QStringLiteral("Try to close all applications using this device."))};
    case OposResult::NoHardware:
        return {k + Translate(9405, QStringLiteral(" is not connected to the system or is not powered on."))};
    case OposResult::Offline:
        return {k + Translate(9406, QStringLiteral(" is off-line."))};
    case OposResult::NoExist:
        return {Translate(9407, QStringLiteral("Specified Logical Device Name (LDN) not found for ")) + k,
                Translate(9408, QStringLiteral(
                                    "Specify valid LDN for device or create new LDN using OPOS setup utility "
                                    "supplied by manufacturer of this device."))};
    // Covers every code without its own case, including values a service returned outside the
    // enum; for Failure the line reads "Printer returned an error with code 111 after calling Open
    // command."
    default:
        return {k + Translate(9409, QStringLiteral(" returned an error with code ")) +
                QString::number(code(result)) +
                Translate(9410, QStringLiteral(" after calling Open command."))};
    }
}

// The specific lines come first, then the two closing hints; Timeout adds a second line to the
// "already used" line.
QStringList OposClaimMessage(DeviceKind kind, OposResult result)
{
    const QString k = DeviceCaption(kind);
    const QString used =
        k + Translate(9411, QStringLiteral(" is already exclusively used by another program."));
    QStringList lines;
    switch (result) {
    case OposResult::Success:
        return {};
    case OposResult::Claimed:
        lines << used;
        break;
    case OposResult::Illegal:
        lines << k + Translate(9412, QStringLiteral(" cannot be claimed for exclusive access"));
        break;
    case OposResult::Timeout:
        lines << used
              << Translate(9413, QStringLiteral(
                                     "This program did not release the device after specified timeout."));
        break;
    default:
        lines << k + Translate(9409, QStringLiteral(" returned an error with code ")) +
                     QString::number(code(result)) +
                     Translate(9414, QStringLiteral(" after calling Claim command."));
    }
    // Reached by every result except Success, which returned above, so each failure ends with
    // these two hints.
    lines << Translate(9415, QStringLiteral("Try to close all programs using this device."))
          << Translate(9416, QStringLiteral("Or restart computer if you still see this error message."));
    return lines;
}

// The three results are ignored, which lets this run on a device whose open or claim failed: each
// call must then cope with a state it never reached.
void OposReleaseDevice(OposDevice& device)
{
    device.setDeviceEnabled(false);
    device.releaseDevice();
    device.close();
}

std::unique_ptr<OposDevice> OposOpenDevice(DeviceKind kind, const QString& logicalName, int claimTimeoutMs,
                                           Prompter& prompter, DeviceFactory& factory)
{
    const QString k = DeviceCaption(kind);
    QString error;
    // On failure the factory fills error, which is shown to the user.
    std::unique_ptr<OposDevice> device = factory.create(kind, logicalName, error);
    if (!device) {
        show(prompter,
             {Translate(9417, QStringLiteral("The following error occurred during creation of ")) + k + u':',
              Translate(9418, QStringLiteral("Error: ")) + error,
              Translate(9419, QStringLiteral("Download and install the latest version of OPOS CCO."))});
        return nullptr;
    }
    // The version without its last three digits: 1.9 or later reads above 1008.
    if (device->controlObjectVersion() / 1000 < kMinimumControlVersion / 1000) {
        // The control of this build reports 1014001, which divides to 1014; one reporting 1008999
        // divides to 1008 and is refused here, before open, so there is nothing to release.
        show(prompter,
             {Translate(9420, QStringLiteral(
                                  "You are using very old version of OPOS Common Control Objects for ")) +
                  k,
              Translate(9419, QStringLiteral("Download and install the latest version of OPOS CCO."))});
        return nullptr;
    }
    const OposResult opened = device->open(logicalName);
    if (!ok(opened)) {
        // The trace keeps the numeric code and the back end's own error text, which the message
        // lines leave out.
        TraceMark(
            QStringLiteral("opos open %1: %2 %3").arg(k).arg(code(opened)).arg(device->lastErrorText()));
        show(prompter, OposOpenMessage(kind, opened));
        // A failed open may still have left state behind, so the release runs here too.
        OposReleaseDevice(*device);
        return nullptr;
    }
    const OposResult claimed = device->claimDevice(claimTimeoutMs);
    if (!ok(claimed)) {
        show(prompter, OposClaimMessage(kind, claimed));
        OposReleaseDevice(*device);
        return nullptr;
    }
    // setDeviceEnabled returns nothing; success can only be read back through deviceEnabled.
    device->setDeviceEnabled(true);
    if (!device->deviceEnabled()) {
        show(prompter, {k + Translate(9421, QStringLiteral(" cannot be enabled."))});
        OposReleaseDevice(*device);
        return nullptr;
    }
    // The caller now owns a device that is open, claimed and enabled.
    return device;
}

} // namespace velmora
