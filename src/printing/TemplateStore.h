// Where templates and printer settings are kept: "billtemp.cfg" in the data folder, a notification
// printer's NPrinter.template and NPrinter.params, and the rows of the template table.
#pragma once

#include "core/Db.h"
#include "settings/Prefs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace velmora {

class Prompter;

// Template.templatetype
enum class TemplateType { Invoice = 0, Quote = 1, ClientForm = 2, ZOutCashDrawer = 3, ZOutPropertyClose = 4 };
// The names of the five types, in code order.
QStringList TemplateTypeNames();

QString BillTemplateFile(const QString& dataDir);
// The text of "billtemp.cfg", or the built-in default when the file does not exist.
QString LoadBillTemplate(const QString& dataDir);
// Saves the text exactly as typed; false when the file could not be written.
bool SaveBillTemplate(const QString& dataDir, const QString& text);

// Section "frmBillConfig" as ini text for NPrinter.params: the layout keys up to PrintInCenter,
// the printer keys and the two notification keys.
QString NotificationParamsText(const TBillConfig& config);
TBillConfig NotificationParamsFrom(const QString& paramsText);

struct NotificationPrinter
{
    int id = 0;
    QString ldn;
    int cntype = 0; // 0 a printer of the system, 1 a receipt-printer device
    QString locName;
    QString templ;  // empty: the default ticket template
    QString params; // ini text
};

NotificationPrinter LoadNotificationPrinter(const Db& db, int nprinterId);
void SaveNotificationPrinter(const Db& db, int nprinterId, const QString& templ, const TBillConfig& config);

struct TemplateRow
{
    int id = 0;
    QString name;
    QString body;
    TemplateType type = TemplateType::Invoice;
};

QList<TemplateRow> ListTemplates(const Db& db);
QList<TemplateRow> ListTemplates(const Db& db, TemplateType type);
int InsertTemplate(const Db& db, const TemplateRow& row);
void UpdateTemplate(const Db& db, const TemplateRow& row);
void DeleteTemplate(const Db& db, int templateId);

// Picks one of two or more templates: the index into rows, or none when cancelled.
using TemplatePicker = std::function<std::optional<int>(const QString& caption,
                                                        const QList<TemplateRow>& rows, int preselectedId)>;

struct ChosenTemplate
{
    int id = 0;
    QString body;
};

// A single template is taken without asking; with none, and when reportEmpty, the user is told
// how to add one through prompter.
std::optional<ChosenTemplate> ChooseTemplate(const Db& db, TemplateType type, const QString& caption,
                                             int preselectedId, bool reportEmpty, Prompter& prompter,
                                             const TemplatePicker& picker);

} // namespace velmora
