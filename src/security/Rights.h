// The thirty rights a security role grants, and the rights text that stores them.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <array>

namespace velmora {

constexpr int RightCount = 30;

// What each right guards, by its number in the rights text.
enum class Right : int {
    CreateWorkers = 0,
    SetAdmin = 1,
    ViewReports = 2,
    DeleteOrder = 3,
    SplitOrder = 4,
    DivideOrder = 5,
    TransferOrder = 6,
    ChooseCommission = 7,
    DeleteStay = 8,
    NewQuote = 9,
    Quotes = 10,
    NewOrder = 11,
    Orders = 12,
    DeleteDeposit = 13,
    PrintClientForm = 14,
    ItemsWindow = 15,
    OpenOrder = 16,
    NewGiftCard = 17,
    PrintClosedBill = 18,
    DiscountField = 19,
    ReservationsAndStays = 20,
    RoomCleaning = 21,
    HotelConfiguration = 22,
    Clients = 23,
    Shifts = 24,
    Notes = 25,
    Tasks = 26,
    DisableClientEditing = 27,
    TransferToWorker = 28,
    RefundOrder = 29,
};

class WorkerRightsSet
{
public:
    bool has(Right r) const { return m_bits[size_t(r)]; }
    bool has(int n) const { return n >= 0 && n < RightCount && m_bits[size_t(n)]; }
    void set(int n, bool on = true)
    {
        if (n >= 0 && n < RightCount) m_bits[size_t(n)] = on;
    }
    bool operator==(const WorkerRightsSet&) const = default;

private:
    std::array<bool, RightCount> m_bits{};
};

// The rights a NULL rights text stands for (no role, an unknown role, a role saved without text).
WorkerRightsSet DefaultRights();

// Right n is granted when its decimal text is one of the ";"-separated items (exact match, so
// "12" grants neither 1 nor 2). A NULL value gives the default set.
WorkerRightsSet ParseRights(const QVariant& rightsText);

// The granted numbers in ascending order joined by ";" ("" when none is granted).
QString RightsText(const WorkerRightsSet& rights);

// The rights offered in the role editor, in its order (quotes are not offered in this product).
const QList<int>& RoleEditorOrder();
QString RightCaption(int n);

} // namespace velmora
