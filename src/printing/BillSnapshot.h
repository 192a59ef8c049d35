// Everything a printed document shows, gathered before expansion: the property, the order with
// its lines, modifiers and totals, payments, client and points, and the formats of the
// workstation. The template engine reads only this, so it runs without a database.
#pragma once

#include "core/Money.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <array>

namespace velmora {

constexpr int BillTaxCount = 4;

// PayOption.mediatype; a value outside 1 to 5 is a card.
enum class BillMediaType { Card = 0, Cash = 1, Check = 2, Account = 3, GiftCard = 4, LoyaltyPoints = 5 };

struct BillProperty
{
    QString name;
    QString adr;
    QString zip;
    QString city;
    QString phone;
    QString fax;
    QString stateName;   // empty when unset
    QString countryName; // empty when unset
    int countryId = -1;
    std::array<QString, BillTaxCount> taxName{QStringLiteral("Sales tax"), QStringLiteral("State tax"),
                                              QStringLiteral("PST"), QStringLiteral("Liquor tax")};
    QString tipsName = QStringLiteral("Service charge");
    QString logoPath;
};

struct BillWorker
{
    int id = 0;
    QString fname;
    QString lname;
    QString login;
    // "First Last", or the login when both names are empty.
    QString displayName() const;
};

struct BillClient
{
    int id = 0;
    QString fname, lname, phone, fax, mobile, email, street1, street2, city, zip;
    QString jobTitle, company, note, code, barcode, vatId;
    QDate birthDate;
    double accountBalance = 0;
    double accountLimit = 0;
    double totalPoints = 0;
};

struct BillModifier
{
    QString name;
    double qty = 1;
    double price = 0;
};

struct BillLine
{
    int menuitemid = 0;
    int itemid = 0;
    QString name;
    QString altName;
    QString note;  // Item.note
    QString notes; // MenuItem.notes: the order notes of this line
    std::array<QString, 9> cfield;
    QString recipe;
    int itemCatId = 0;
    QString catName;
    double qty = 0;
    double price = 0;
    QDateTime addTime;
    QString refundReason;
    std::array<bool, BillTaxCount> applyTax{};
    QString fiscalTaxLabels; // set by a fiscal driver that has its own labels
    QByteArray largeIcon;
    QList<BillModifier> modifiers; // in menumodid order
};

struct BillPayment
{
    QString methodName;
    BillMediaType mediaType = BillMediaType::Cash;
    double paid = 0;
    double change = 0;
    QString authCode;
    QString transId;
    QString mediaNumber; // already masked
};

struct BillTotals
{
    double subtotal = 0;
    double discount = 0; // money off; negative: a surcharge
    double discPerc = 0; // percent
    int discTypeId = 0;  // 0 percent, 1 amount
    QString discName;
    std::array<bool, BillTaxCount> calcTax{};
    std::array<double, BillTaxCount> tax{};
    std::array<double, BillTaxCount> taxRate{};
    std::array<double, BillTaxCount> taxable{};
    std::array<double, BillTaxCount> netTaxable{};
    double tips = 0;
    double tipsRate = 0;
    double total = 0;
    double totalNet = 0;
    double taxesTotal() const { return tax[0] + tax[1] + tax[2] + tax[3]; }
};

struct BillOrder
{
    int orderId = 0;
    int orderNo = 0;
    int orderType = 0; // 1 sales order (an invoice), otherwise a quote
    bool open = true;
    // The order is the one loaded in the order window: every order and client tag is known.
    bool inOrderWindow = true;
    QString tableNo;
    int couverts = 0;
    QString address;
    int clientTypeNo = 0; // 0: none
    QString chitNo;
    BillWorker waitress; // id 0: none
    QString orderTypeName;
    QString orderTagName;
    QString clientTypeName;
    QString clientTypeCode;
    QDateTime started;
    QDateTime closed;
    int partsCount = 1;
    double points = 0;
    QString roomCode; // room of the stay charged by an account payment
};

// The settings that shape the text.
struct BillFormats
{
    MoneyFormat money;
    QString secondCurrencySign;
    double secondCurrencyRate = 1;
    QString taxRateFormat = QStringLiteral("0.00");
    QString invQtyFormat = QStringLiteral("0.000");
    QString orderNoFormat = QStringLiteral("0");
    QString clientTypeOrderNoFormat = QStringLiteral("0");
    QString dateFormat = QStringLiteral("dd.MM.yyyy"); // Qt letters
    QString timeFormat = QStringLiteral("HH:mm");
    bool useLoyaltyPointsProgram = false;
    bool processCreditCards = false;
};

struct BillSnapshot
{
    BillProperty property;
    BillWorker worker; // the logged-in worker
    BillOrder order;
    bool hasClient = false;
    BillClient client;
    QList<BillLine> lines;
    BillTotals totals;
    QList<BillPayment> payments; // paidforid 0, in orderpmntid order
    BillFormats formats;
    QDateTime now;
};

} // namespace velmora
