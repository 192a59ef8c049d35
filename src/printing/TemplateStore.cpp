/*
 * Loads and saves print templates. The bill template lives in billtemp.cfg in the data directory
 * and falls back to DefaultBillTemplate when that file can't be opened. Each notification printer
 * keeps its template and its layout settings, as ini-style text, in an NPrinter row. Named
 * templates of each TemplateType live in the template table. ChooseTemplate is built on
 * ListTemplates and only asks the picker when more than one template of the type exists.
 */
#include "printing/TemplateStore.h"

#include "core/Prompter.h"
#include "core/Translation.h"
#include "printing/TemplateEngine.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace velmora {

namespace {

// Section used both when writing and when reading the notification params, so the two must name
// the same one.
const QString kSection = QStringLiteral("frmBillConfig");

const QString kSelectNPrinter =
    QStringLiteral("select nprinterid, ldn, cntype, locname, template, params from NPrinter "
                   "where nprinterid=:nprinterid");
const QString kUpdateNPrinter = QStringLiteral("update NPrinter set template=:template, params=:params "
                                               "where nprinterid=:nprinterid");
const QString kSelectAllTemplates = QStringLiteral("select * from template order by templateid");
const QString kSelectTemplatesOfType =
    QStringLiteral("select * from template where templatetype=:templatetype order by templateid");
const QString kInsertTemplate = QStringLiteral("insert into template (name, body, templatetype) "
                                               "values (:name, :body, :templatetype) returning templateid");
const QString kUpdateTemplate =
    QStringLiteral("update template set name=:name, body=:body, templatetype=:templatetype "
                   "where templateid=:templateid");
const QString kDeleteTemplate = QStringLiteral("delete from template where templateid=:templateid");

// Blob columns arrive as byte arrays and are decoded as UTF-8; a null value gives an empty string
// and any other type goes through toString.
QString blobText(const QVariant& v)
{
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

// Columns are read by name, so the column order of "select *" does not matter; the stored integer
// is converted to TemplateType as it is.
TemplateRow templateFrom(const QSqlRecord& r)
{
    TemplateRow t;
    t.id = r.value(QStringLiteral("templateid")).toInt();
    t.name = r.value(QStringLiteral("name")).toString();
    t.body = blobText(r.value(QStringLiteral("body")));
    t.type = TemplateType(r.value(QStringLiteral("templatetype")).toInt());
    return t;
}

} // namespace

// Each name is looked up by its translation id, with the English text as fallback.
QStringList TemplateTypeNames()
{
    return {Translate(1450, QStringLiteral("Invoice")), Translate(1451, QStringLiteral("Quote")),
            Translate(1452, QStringLiteral("Client's Form")),
            Translate(1453, QStringLiteral("Z-Out Cash Drawer")),
            Translate(1454, QStringLiteral("Z-Out Property Close"))};
}

QString BillTemplateFile(const QString& dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("billtemp.cfg"));
}

// Any failure to open the file gives the default template; the content is read as UTF-8 with its
// line breaks as stored, and expansion normalizes them later.
QString LoadBillTemplate(const QString& dataDir)
{
    QFile f(BillTemplateFile(dataDir));
    if (!f.open(QIODevice::ReadOnly)) return DefaultBillTemplate();
    return QString::fromUtf8(f.readAll());
}

// QSaveFile writes to a temporary file and replaces billtemp.cfg only on commit, so a failed write
// leaves the old template in place; the result is commit's.
bool SaveBillTemplate(const QString& dataDir, const QString& text)
{
    QSaveFile f(BillTemplateFile(dataDir));
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(text.toUtf8());
    return f.commit();
}

// Builds the params text from an in-memory ini, with every setting written under kSection.
QString NotificationParamsText(const TBillConfig& c)
{
    TBrenloMemIniFile ini;
    // Written key by key: a notification printer keeps only these.
    ini.writeBool(kSection, QStringLiteral("ShowLogo"), c.ShowLogo);
    ini.writeBool(kSection, QStringLiteral("StretchLogo"), c.StretchLogo);
    ini.writeBool(kSection, QStringLiteral("ShowCategories"), c.ShowCategories);
    ini.writeBool(kSection, QStringLiteral("ShowQuantity"), c.ShowQuantity);
    ini.writeBool(kSection, QStringLiteral("ShowPrice"), c.ShowPrice);
    ini.writeBool(kSection, QStringLiteral("ShowTimeAdded"), c.ShowTimeAdded);
    ini.writeBool(kSection, QStringLiteral("ShowMenuItems"), c.ShowMenuItems);
    ini.writeBool(kSection, QStringLiteral("WrapItemNames"), c.WrapItemNames);
    ini.writeInteger(kSection, QStringLiteral("MaxItemNameLen"), c.MaxItemNameLen);
    ini.writeBool(kSection, QStringLiteral("CalcQtyForCats"), c.CalcQtyForCats);
    ini.writeBool(kSection, QStringLiteral("ShowMenuItemIcons"), c.ShowMenuItemIcons);
    ini.writeInteger(kSection, QStringLiteral("IconScaleFactor"), c.IconScaleFactor);
    ini.writeBool(kSection, QStringLiteral("AutocutBill"), c.AutocutBill);
    ini.writeInteger(kSection, QStringLiteral("CuttingRate"), c.CuttingRate);
    ini.writeBool(kSection, QStringLiteral("ShowName"), c.ShowName);
    ini.writeBool(kSection, QStringLiteral("ShowDiscountedPrices"), c.ShowDiscountedPrices);
    ini.writeBool(kSection, QStringLiteral("ShowAltName"), c.ShowAltName);
    ini.writeBool(kSection, QStringLiteral("ShowNote"), c.ShowNote);
    ini.writeBool(kSection, QStringLiteral("ShowNotesForItems"), c.ShowNotesForItems);
    ini.writeString(kSection, QStringLiteral("BillFont"), c.BillFont);
    ini.writeInteger(kSection, QStringLiteral("CharsCount"), c.CharsCount);
    ini.writeInteger(kSection, QStringLiteral("BillCopies"), c.BillCopies);
    ini.writeBool(kSection, QStringLiteral("UseAltPrnModule"), c.UseAltPrnModule);
    ini.writeBool(kSection, QStringLiteral("UseHTMLPrnModule"), c.UseHTMLPrnModule);
    ini.writeFloat(kSection, QStringLiteral("MarginTop"), c.MarginTop);
    ini.writeFloat(kSection, QStringLiteral("MarginLeft"), c.MarginLeft);
    ini.writeFloat(kSection, QStringLiteral("MarginBottom"), c.MarginBottom);
    ini.writeFloat(kSection, QStringLiteral("MarginRight"), c.MarginRight);
    ini.writeBool(kSection, QStringLiteral("ShowFreeModifiers"), c.ShowFreeModifiers);
    ini.writeBool(kSection, QStringLiteral("ShowTaxName"), c.ShowTaxName);
    ini.writeBool(kSection, QStringLiteral("PrintInCenter"), c.PrintInCenter);
    ini.writeInteger(kSection, QStringLiteral("PrinterType"), c.PrinterType);
    ini.writeString(kSection, QStringLiteral("BillPrinterName"), c.BillPrinterName);
    ini.writeBool(kSection, QStringLiteral("PrintOnlyNewItems"), c.PrintOnlyNewItems);
    ini.writeBool(kSection, QStringLiteral("ShowPricesForItems"), c.ShowPricesForItems);
    return ini.text();
}

// Starts from a default TBillConfig and lets readPrinter fill it from the same section
// NotificationParamsText writes.
TBillConfig NotificationParamsFrom(const QString& paramsText)
{
    TBrenloMemIniFile ini;
    ini.setText(paramsText);
    TBillConfig c;
    c.readPrinter(ini, kSection);
    return c;
}

// When no row matches, p is returned as default-constructed, without the requested id.
NotificationPrinter LoadNotificationPrinter(const Db& db, int nprinterId)
{
    NotificationPrinter p;
    const QList<QSqlRecord> rows = db.rows(kSelectNPrinter, {{QStringLiteral("nprinterid"), nprinterId}});
    if (rows.isEmpty()) return p;
    const QSqlRecord& r = rows.first();
    p.id = nprinterId;
    p.ldn = r.value(QStringLiteral("ldn")).toString();
    p.cntype = r.value(QStringLiteral("cntype")).toInt();
    p.locName = r.value(QStringLiteral("locname")).toString();
    p.templ = blobText(r.value(QStringLiteral("template")));
    p.params = blobText(r.value(QStringLiteral("params")));
    return p;
}

// Overwrites both the template and the params columns; the params text is rebuilt from config by
// NotificationParamsText.
void SaveNotificationPrinter(const Db& db, int nprinterId, const QString& templ, const TBillConfig& config)
{
    db.exec(kUpdateNPrinter, {{QStringLiteral("template"), templ},
                              {QStringLiteral("params"), NotificationParamsText(config)},
                              {QStringLiteral("nprinterid"), nprinterId}});
}

// Rows come in templateid order.
QList<TemplateRow> ListTemplates(const Db& db)
{
    QList<TemplateRow> out;
    db.forEach(kSelectAllTemplates, {}, [&](const QSqlRecord& r) { out << templateFrom(r); });
    return out;
}

QList<TemplateRow> ListTemplates(const Db& db, TemplateType type)
{
    QList<TemplateRow> out;
    db.forEach(kSelectTemplatesOfType, {{QStringLiteral("templatetype"), int(type)}},
               [&](const QSqlRecord& r) { out << templateFrom(r); });
    return out;
}

// Returns the templateid that the insert's returning clause hands back.
int InsertTemplate(const Db& db, const TemplateRow& row)
{
    return db.insertReturning(kInsertTemplate, {{QStringLiteral("name"), row.name},
                                                {QStringLiteral("body"), row.body},
                                                {QStringLiteral("templatetype"), int(row.type)}});
}

void UpdateTemplate(const Db& db, const TemplateRow& row)
{
    db.exec(kUpdateTemplate, {{QStringLiteral("name"), row.name},
                              {QStringLiteral("body"), row.body},
                              {QStringLiteral("templatetype"), int(row.type)},
                              {QStringLiteral("templateid"), row.id}});
}

void DeleteTemplate(const Db& db, int templateId)
{
    db.exec(kDeleteTemplate, {{QStringLiteral("templateid"), templateId}});
}

// With no template of the type, the error is shown only when reportEmpty is set, and the result is
// empty. A single template is returned without asking, whatever preselectedId is. Several
// templates need a picker; a missing picker, no answer or an index outside rows all give an empty
// result.
std::optional<ChosenTemplate> ChooseTemplate(const Db& db, TemplateType type, const QString& caption,
                                             int preselectedId, bool reportEmpty, Prompter& prompter,
                                             const TemplatePicker& picker)
{
    const QList<TemplateRow> rows = ListTemplates(db, type);
    if (rows.isEmpty()) {
        if (reportEmpty)
            prompter.error(
                Translate(1455, QStringLiteral("Templates of this type not found. Add a template using "
                                               "menu Configuration - Templates...")));
        return std::nullopt;
    }
    if (rows.size() == 1) return ChosenTemplate{rows.first().id, rows.first().body};
    if (!picker) return std::nullopt;
    const std::optional<int> index = picker(caption, rows, preselectedId);
    if (!index || *index < 0 || *index >= rows.size()) return std::nullopt;
    return ChosenTemplate{rows[*index].id, rows[*index].body};
}

} // namespace velmora
