// Fills a BillSnapshot from the database and the workstation's settings: the thin layer in front
// of the template engine.
#pragma once

#include "core/Db.h"
#include "printing/BillSnapshot.h"
#include "settings/Prefs.h"

#include <QSet>
#include <optional>

namespace velmora {

struct BillLoadOptions
{
    int workerId = 0;   // the logged-in worker
    int nprinterId = 0; // a notification printer: only the items of its categories
    bool onlyNewItems = false;
    bool showCategories = true;
    bool inOrderWindow = true;
    // With onlyNewItems: the new lines as the caller read them, the only ones printed (a line
    // another workstation adds meanwhile waits for the next ticket). None: every new line.
    std::optional<QSet<int>> newLines{};
};

// What a bill takes from the workstation's settings: the property's names, taxes, currency and
// logo, and the preferences that format its numbers.
struct BillSettings
{
    TPropSettings property;
    QString InvQtyFormat = QStringLiteral("0.000");
    QString OrderNoFormat = QStringLiteral("0");
    QString ClientTypeOrderNoFormat = QStringLiteral("0");
    bool UseLoyaltyPointsProgram = false;
    bool ProcessCreditCards = false;
};
BillSettings LoadBillSettings(const TPropSettings& property, const TPrefs& prefs);

// The property and formats of the settings, without an order, a worker or the names the
// database holds (state and country).
BillSnapshot BillBaseFromSettings(const BillSettings& settings);
// The property, worker and formats of the workstation, without an order.
BillSnapshot LoadBillBase(const Db& db, int workerId, const BillSettings& settings);
BillSnapshot LoadBillSnapshot(const Db& db, int orderId, const BillLoadOptions& options,
                              const BillSettings& settings);
// The client form: the property and one client.
BillSnapshot LoadClientSnapshot(const Db& db, int clientId, int workerId, const BillSettings& settings);

// The client's columns (null columns empty).
BillClient LoadBillClient(const Db& db, int clientId);

} // namespace velmora
