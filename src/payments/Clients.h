// Client records: the list and its search, one client's fields, deleting a client with its
// rows, the client's orders, and choosing a client for an order.
#pragma once

#include "core/Db.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace velmora {

// One Client row as the client window edits it. accountbalance is shown, never written here:
// only postings change it.
struct ClientRecord
{
    int clientid = 0; // 0: not stored yet
    QString fname, lname, company, jobtitle, email;
    QString phone, fax, mobile;
    QString street1, street2, zip, city;
    std::optional<int> stateid, countryid;
    QString notes;
    double accountbalance = 0;
    double accountlimit = 0;
    QString code, barcode;
    QDate birthdate;
    std::optional<double> disc_perc;
    std::optional<int> clienttypeid;
    QString vatid;
};

// fname + " " + lname, then " (" + company + ")" when a company is set.
QString ClientFullName(const QString& fname, const QString& lname, const QString& company);
// limit - balance when the limit is above 0; none otherwise.
std::optional<double> AuthorizedAmount(double balance, double limit);

std::optional<ClientRecord> LoadClient(Db& db, int clientId);
// Inserts (clientid 0) or updates the client and returns its key. A new client starts with the
// balance 0; the limit is written only with writeLimit (administrators) or for a new client.
int SaveClient(Db& db, const ClientRecord& client, bool writeLimit);

// The columns the list can be sorted by.
enum class ClientSort { LastName, FirstName, Company, City, Phone, Balance, Key };
// The column of a list header name ("lname", "company"...); LastName for any other.
ClientSort ClientSortFor(const QString& column);

struct ClientListRow
{
    int clientid = 0;
    QString fullname;
    QString fname, lname, company, phone, mobile, city, email, code;
    double accountbalance = 0;
    double accountlimit = 0;
    std::optional<double> disc_perc;
    QString clienttypename;
};

// The clients whose names, company, phones, city, zip, streets, e-mail or job title contain the
// text (case-insensitive, taken literally), or whose code or barcode is the text; every client
// for an empty text.
QList<ClientListRow> SearchClients(Db& db, const QString& text, ClientSort sort = ClientSort::LastName);

// A card swipe ("%...?;...?") typed or scanned into the search: the second track; the text
// itself when it does not look like a swipe.
QString SearchTextFromSwipe(const QString& text);

// Why the client cannot be deleted (balance not zero, an open stay or reservation, account
// movements that belong to a folio); none when it can.
std::optional<QString> ClientDeleteRefusal(Db& db, int clientId);
// Deletes the client with its files, account movements and points in one transaction; a refusal
// is returned and nothing is deleted.
std::optional<QString> DeleteClient(Db& db, int clientId);

struct ClientOrderRow
{
    int orderid = 0;
    QDateTime sdate;
    int status = 0;
    double total = 0;
    QString invno;
};
// The client's sales orders, newest first.
QList<ClientOrderRow> LoadClientOrders(Db& db, int clientId);

// Sets the order's client and, when the client has a standing discount, the order's discount
// rate, in one transaction. False, with nothing written, when the order is no longer open.
bool SetOrderClient(Db& db, int orderId, int clientId);

} // namespace velmora
