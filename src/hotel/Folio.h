// The guest folio: the account lines of a stay (orders charged to the room, deposits and room
// charges) with their taxes and details, and the "Guest Folio" document made of them.
#pragma once

#include "hotel/TfrmDMHotel.h"
#include "orders/Totals.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <array>
#include <optional>

namespace velmora {

struct FolioItem
{
    QString name;
    double qty = 0;
    double price = 0;
};

struct FolioLine
{
    int clientaccountid = 0;
    int movetypeid = 0;
    double amount = 0;
    QDate sdate;
    int moveorderid = 0;
    int orderid = 0; // the order of a sales line, else 0
    std::array<double, TaxCount> tax{};
    QString roomcode; // room charges only
    QDateTime fromdate;
    QDateTime todate;
    QList<FolioItem> items; // the items of a sales order

    // "Deposit into Account", "Withdraw from Account", "Room Charge" or "Sales Order".
    QString movetypename() const;
};

struct FolioGuest
{
    QString company, street1, street2, zip, city, fname, lname;
};

struct Folio
{
    HeaderListRow stay;
    FolioGuest guest;
    QList<FolioLine> lines; // in the order they were posted
    double balancedue = 0;
};

// None when the stay is gone.
std::optional<Folio> LoadFolio(const TfrmDMHotel& dm, int stayid);

// The property printed at the top of the folio.
struct FolioProperty
{
    QString name;
    QString logoPath; // printed when the file exists
    QString address, zip, city, state, phone, fax;
};

// The property of the settings, its state's name read from the database.
FolioProperty LoadFolioProperty(const Db& db, const QString& name, const QString& logoPath,
                                const QString& adr, const QString& zip, const QString& city, int stateId,
                                const QString& phone, const QString& fax);

QString FolioTitle();
// The document as HTML: taxes switched on in s get a column headed with their names; amounts
// use s's money format. now is printed as the folio's date.
QString FolioHtml(const Folio& folio, const FolioProperty& property, const TotalsSettings& s,
                  const QDateTime& now);

} // namespace velmora
