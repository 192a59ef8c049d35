/*
 * Serves the item catalogue. SearchItems and ItemListRowOf build list rows from one shared select.
 * LoadItem and SaveItem move an item's edit columns between the Item table and a map keyed by
 * lower-case column name, and AddItem stores a row with default values before any editing.
 * DeleteItem removes the item together with the rows keyed by its itemid in other tables.
 * ItemsExportText and ExportItems produce the tab-delimited file, while IsRtf and RtfToPlainText
 * turn RTF recipes into plain text for display.
 */
#include "orders/MenuItems.h"

#include "core/ColumnLengths.h"
#include "core/Flags.h"
#include "core/RecordRules.h"
#include "core/Translation.h"
#include "orders/ItemLookup.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>

namespace velmora {

namespace {
// The left join keeps items that have no category; their category text then reads as empty.
const QString kList = QStringLiteral(
    "select i.itemid, i.code, i.name, i.price, c.name, i.note from Item i left join ItemCat c on "
    "c.itemcatid = i.itemcatid");
// The code, name, alternative name and note are lowered and matched against one pattern, declared
// with backslash as its escape character. The parameter is cast to ContainsPatternWidth
// characters, so SearchItems refuses wider patterns before it queries.
const QString kSearch =
    QStringLiteral(
        " where lower(i.code) like cast(:t as varchar(%1)) escape '\\' or lower(i.name) like cast(:t as "
        "varchar(%1)) escape '\\' or lower(i.altname) like cast(:t as varchar(%1)) escape '\\' or "
        "lower(i.note) like cast(:t as varchar(%1)) escape '\\'")
        .arg(ContainsPatternWidth);
// %1 receives the column names of the default row and %2 the matching :name placeholders;
// returning yields the new key.
const QString kInsertItem = QStringLiteral("insert into Item (%1) values (%2) returning itemid");
// The item's own row is excluded, so saving it again with an unchanged code does not count as a
// duplicate.
const QString kCodeTaken =
    QStringLiteral("select first 1 itemid from Item where code=:code and itemid<>:itemid");
const QString kExport = QStringLiteral("select code, name, altname, price, note from item order by itemid ");
// Rows in the other tables keyed by itemid are deleted first; the Item row itself goes last.
const QStringList kDeleteItem{
    QStringLiteral("delete from ItemComp where itemid=:itemid"),
    QStringLiteral("delete from PriceSchedule where itemid=:itemid"),
    QStringLiteral("delete from InvChange where itemid=:itemid"),
    QStringLiteral("delete from ItemSalesLoc where itemid=:itemid"),
    QStringLiteral("delete from Item where itemid=:itemid"),
};

QString sortColumn(ItemListColumn c)
{
    switch (c) {
    case ItemListColumn::Name:
        return QStringLiteral("i.name");
    case ItemListColumn::Price:
        return QStringLiteral("i.price");
    case ItemListColumn::Category:
        return QStringLiteral("c.name");
    case ItemListColumn::Note:
        return QStringLiteral("i.note");
    case ItemListColumn::Code:
        break;
    }
    // Code, and any value not listed, sorts by the item code.
    return QStringLiteral("i.code");
}

// Columns that hold flags. LoadItem replaces each one with FlagText of its flag state, so every
// stored form of a set flag reads the same.
const QSet<QString>& flagColumns()
{
    static const QSet<QString> f{
        QStringLiteral("nontaxable"),    QStringLiteral("applytax"),      QStringLiteral("applytax2"),
        QStringLiteral("applytax3"),     QStringLiteral("applytax4"),     QStringLiteral("choosehostess"),
        QStringLiteral("askforprice"),   QStringLiteral("nondisc"),       QStringLiteral("flagged"),
        QStringLiteral("usepricesched"), QStringLiteral("issaleitem"),    QStringLiteral("ispurchaseitem"),
        QStringLiteral("isstockitem"),   QStringLiteral("returntostock"), QStringLiteral("hascomps"),
        QStringLiteral("serialized"),    QStringLiteral("hasexpdate")};
    return f;
}

// One line of the export: a tab or a line break inside a value would split it.
QString exportValue(const QVariant& v)
{
    // Example: "a\tb" becomes "a b". A null value becomes an empty field.
    QString s = v.toString();
    for (QChar& c : s)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) c = QLatin1Char(' ');
    return s;
}
} // namespace

QList<ItemListRow> SearchItems(const Db& db, const QString& searchText, ItemListColumn sortBy,
                               bool descending)
{
    QString sql = kList;
    Params p;
    const QString text = searchText.trimmed();
    if (!text.isEmpty()) {
        const QString pattern = ContainsPattern(text);
        // A pattern wider than the cast cannot be matched as given, so the search returns no rows
        // at all.
        if (pattern.size() > ContainsPatternWidth) return {};
        sql += kSearch;
        p.insert(QStringLiteral("t"), pattern);
    }
    // The item key is a second sort key, which gives rows with equal values a fixed order.
    // Example: Price, descending gives " order by i.price desc, i.itemid".
    sql += QStringLiteral(" order by ") + sortColumn(sortBy) +
           (descending ? QStringLiteral(" desc") : QStringLiteral(" asc")) + QStringLiteral(", i.itemid");
    QList<ItemListRow> rows;
    db.forEach(sql, p, [&](const QSqlRecord& r) {
        rows << ItemListRow{r.value(0).toInt(),    r.value(1).toString(), r.value(2).toString(),
                            r.value(3).toDouble(), r.value(4).toString(), r.value(5).toString()};
    });
    return rows;
}

ItemListRow ItemListRowOf(const Db& db, int itemid)
{
    const QList<QSqlRecord> rows =
        db.rows(kList + QStringLiteral(" where i.itemid=:itemid"), {{QStringLiteral("itemid"), itemid}});
    // A key with no row gives a default row with itemid 0.
    if (rows.isEmpty()) return {};
    const QSqlRecord& r = rows.first();
    return ItemListRow{r.value(0).toInt(),    r.value(1).toString(), r.value(2).toString(),
                       r.value(3).toDouble(), r.value(4).toString(), r.value(5).toString()};
}

// The order matters: LoadItem reads record field i+1 as column i, because itemid is field 0. Every
// name here is also placed straight into SQL text.
const QStringList& ItemEditColumns()
{
    static const QStringList c{
        QStringLiteral("code"),          QStringLiteral("name"),          QStringLiteral("altname"),
        QStringLiteral("note"),          QStringLiteral("price"),         QStringLiteral("status"),
        QStringLiteral("itemcatid"),     QStringLiteral("modcatid"),      QStringLiteral("barcode"),
        QStringLiteral("vatid"),         QStringLiteral("comrate"),       QStringLiteral("itemtype"),
        QStringLiteral("nontaxable"),    QStringLiteral("applytax"),      QStringLiteral("applytax2"),
        QStringLiteral("applytax3"),     QStringLiteral("applytax4"),     QStringLiteral("choosehostess"),
        QStringLiteral("askforprice"),   QStringLiteral("nondisc"),       QStringLiteral("flagged"),
        QStringLiteral("usepricesched"), QStringLiteral("issaleitem"),    QStringLiteral("ispurchaseitem"),
        QStringLiteral("isstockitem"),   QStringLiteral("returntostock"), QStringLiteral("hascomps"),
        QStringLiteral("serialized"),    QStringLiteral("hasexpdate"),    QStringLiteral("invcatid"),
        QStringLiteral("invunitid"),     QStringLiteral("cfield1"),       QStringLiteral("cfield2"),
        QStringLiteral("cfield3"),       QStringLiteral("cfield4"),       QStringLiteral("cfield5"),
        QStringLiteral("cfield6"),       QStringLiteral("cfield7"),       QStringLiteral("cfield8"),
        QStringLiteral("cfield9"),       QStringLiteral("recipe"),        QStringLiteral("largeicon")};
    return c;
}

QVariantMap LoadItem(const Db& db, int itemid)
{
    const QList<QSqlRecord> rows =
        db.rows(QStringLiteral("select itemid, ") + ItemEditColumns().join(QStringLiteral(", ")) +
                    QStringLiteral(" from Item where itemid=:itemid"),
                {{QStringLiteral("itemid"), itemid}});
    if (rows.isEmpty()) return {};
    QVariantMap item;
    const QSqlRecord& r = rows.first();
    item.insert(QStringLiteral("itemid"), r.value(0).toInt());
    for (qsizetype i = 0; i < ItemEditColumns().size(); ++i) {
        const QString& c = ItemEditColumns().at(i);
        // Null values other than flags stay null. The recipe column's bytes are decoded as UTF-8.
        QVariant v = r.value(int(i) + 1);
        if (flagColumns().contains(c))
            v = FlagText(IsFlagSet(v));
        else if (c == QLatin1String("recipe") && !v.isNull())
            v = QString::fromUtf8(v.toByteArray());
        item.insert(c, v);
    }
    return item;
}

// The new row holds exactly the columns and values RecordRules gives for a new item. Each key
// serves both as a column name and as a parameter name.
int AddItem(Db& db)
{
    const QVariantMap row = RecordRules::instance().newRow(QStringLiteral("item"));
    QStringList names;
    QStringList params;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        names << it.key();
        params << QLatin1Char(':') + it.key();
    }
    return db.insertReturning(kInsertItem.arg(names.join(QLatin1Char(',')), params.join(QLatin1Char(','))),
                              row);
}

// The checks run in a fixed order: name, category (new items only), column lengths, then
// RecordRules. The first failure returns, and nothing is written.
ItemRefusal SaveItem(Db& db, QVariantMap& item, const QHash<QString, QString>& captions, bool newItem)
{
    // An item is sold by its name from its category: a new one is refused without either, one
    // kept from before (an import may have left it without a category) without its name.
    if (item.contains(QStringLiteral("name")) &&
        item.value(QStringLiteral("name")).toString().trimmed().isEmpty())
        return {
            RequiredFieldText(captions.value(QStringLiteral("name"), Translate(21, QStringLiteral("Name")))),
            QStringLiteral("name")};
    // A missing or non-numeric itemcatid converts to 0 and is refused.
    if (newItem && item.value(QStringLiteral("itemcatid")).toInt() <= 0)
        return {RequiredFieldText(captions.value(QStringLiteral("itemcatid"),
                                                 Translate(13017, QStringLiteral("Category")))),
                QStringLiteral("itemcatid")};
    // Each column is checked on its own, in ItemEditColumns order, so the first one that is too
    // long is the one named.
    for (const QString& c : ItemEditColumns()) {
        if (!item.contains(c)) continue;
        const QString tooLong =
            CheckColumnLengths(db, QStringLiteral("item"), {{c, item.value(c)}}, captions);
        if (!tooLong.isEmpty()) return {tooLong, c};
    }
    const QString refusal = RecordRules::instance().check(QStringLiteral("item"), item, db);
    if (!refusal.isEmpty()) {
        // The rules refuse a duplicate code first, then a duplicate barcode.
        const bool codeTaken =
            !item.value(QStringLiteral("code")).toString().isEmpty() &&
            !db.scalar(kCodeTaken, {{QStringLiteral("code"), item.value(QStringLiteral("code"))},
                                    {QStringLiteral("itemid"), item.value(QStringLiteral("itemid"))}})
                 .isNull();
        // The refusal text comes from the rules; the field to mark is found again here. It is code
        // when another item holds the same non-empty code, and barcode otherwise.
        return {refusal, codeTaken ? QStringLiteral("code") : QStringLiteral("barcode")};
    }
    // Only columns present in the map are written, so a partial record leaves the other columns as
    // stored. A map holding none of them writes nothing and reports success.
    QStringList sets;
    Params p{{QStringLiteral("itemid"), item.value(QStringLiteral("itemid"))}};
    for (const QString& c : ItemEditColumns()) {
        if (!item.contains(c)) continue;
        sets << c + QStringLiteral("=:") + c;
        p.insert(c, item.value(c));
    }
    if (sets.isEmpty()) return {};
    db.exec(QStringLiteral("update Item set ") + sets.join(QStringLiteral(", ")) +
                QStringLiteral(" where itemid=:itemid"),
            p);
    return {};
}

QString DeleteItemQuestion(const QString& name)
{
    // Example: for the name Soup the text is Delete item "Soup"?, with the first words translated.
    return Translate(13001, QStringLiteral("Delete item")) + QStringLiteral(" \"") + name +
           QStringLiteral("\"?");
}

void DeleteItem(Db& db, int itemid)
{
    RunInTransaction(db, [&] {
        for (const QString& sql : kDeleteItem)
            db.exec(sql, {{QStringLiteral("itemid"), itemid}});
    });
}

QString ItemsExportHeader()
{
    return QStringList{QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Alternative name"),
                       QStringLiteral("Price"), QStringLiteral("Note")}
        .join(QLatin1Char('\t'));
}

QString ItemsExportText(const Db& db)
{
    QStringList lines{ItemsExportHeader()};
    db.forEach(kExport, {}, [&](const QSqlRecord& r) {
        // The price is written with up to 15 significant digits and no locale grouping, e.g. 12.5
        // as "12.5". The other values pass through exportValue.
        lines << QStringList{exportValue(r.value(0)), exportValue(r.value(1)), exportValue(r.value(2)),
                             QString::number(r.value(3).toDouble(), 'g', 15), exportValue(r.value(4))}
                     .join(QLatin1Char('\t'));
    });
    // Lines end in CR LF, and the last line ends in CR LF as well.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString ExportItems(const Db& db, const QString& path)
{
    const QByteArray bytes = ItemsExportText(db).toUtf8();
    // QSaveFile writes to a temporary file and replaces path only on commit. A failed write leaves
    // any existing file unchanged.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return Translate(13002, QStringLiteral("The file \"%1\" cannot be written.")).arg(path);
    return {};
}

bool IsRtf(const QString& text)
{
    // Leading whitespace is ignored before the RTF signature.
    return text.trimmed().startsWith(QLatin1String("{\\rtf"));
}

QString RtfToPlainText(const QString& rtf)
{
    // Groups whose text is not part of the document (font and colour tables, pictures, ...).
    static const QSet<QString> skipped{
        QStringLiteral("fonttbl"),      QStringLiteral("colortbl"),  QStringLiteral("stylesheet"),
        QStringLiteral("info"),         QStringLiteral("pict"),      QStringLiteral("header"),
        QStringLiteral("footer"),       QStringLiteral("listtable"), QStringLiteral("listoverridetable"),
        QStringLiteral("rsidtbl"),      QStringLiteral("generator"), QStringLiteral("themedata"),
        QStringLiteral("latentstyles"), QStringLiteral("datastore"), QStringLiteral("xmlnstbl")};
    QString out;
    // This entry stands for text outside any group and is never popped, so unbalanced closing
    // braces are ignored.
    QList<bool> skipStack{false};
    bool groupStart = false;
    int pendingSkip = 0; // characters standing in for a \u character
    const qsizetype n = rtf.size();
    auto put = [&](QChar c) {
        // The fallback character is consumed even inside a dropped group.
        if (pendingSkip > 0) {
            --pendingSkip;
            return;
        }
        if (!skipStack.last()) out += c;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = rtf.at(i);
        if (c == QLatin1Char('{')) {
            skipStack << skipStack.last();
            groupStart = true;
            continue;
        }
        // Only the token right after '{' sees atGroupStart as true. Example: "{\*\x text}" drops
        // the whole group, but in "{\b\*..." the \* has no effect.
        const bool atGroupStart = std::exchange(groupStart, false);
        if (c == QLatin1Char('}')) {
            if (skipStack.size() > 1) skipStack.removeLast();
            continue;
        }
        // Raw line breaks are not text in RTF; only \par and \line produce one.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) continue;
        if (c != QLatin1Char('\\')) {
            put(c);
            continue;
        }
        if (++i >= n) break;
        const QChar d = rtf.at(i);
        if (d == QLatin1Char('\\') || d == QLatin1Char('{') || d == QLatin1Char('}')) {
            put(d);
        } else if (d == QLatin1Char('*')) {
            if (atGroupStart) skipStack.last() = true;
        } else if (d == QLatin1Char('\'')) {
            // \' is followed by two hex digits read as one Latin-1 byte. Example: \'41 gives 'A'.
            const int byte = rtf.mid(i + 1, 2).toInt(nullptr, 16);
            i += 2;
            put(QChar::fromLatin1(char(byte)));
        } else if (d == QLatin1Char('~')) {
            put(QChar(0xA0));
        } else if (d == QLatin1Char('_')) {
            put(QLatin1Char('-'));
        } else if (d.isLetter()) {
            // A control word is its letters, then an optional '-' and digits as its parameter,
            // then one space, which is consumed as the delimiter. i is left on the last consumed
            // character because the loop increments it.
            qsizetype j = i;
            while (j < n && rtf.at(j).isLetter())
                ++j;
            const QString word = rtf.mid(i, j - i);
            qsizetype k = j;
            if (k < n && rtf.at(k) == QLatin1Char('-')) ++k;
            while (k < n && rtf.at(k).isDigit())
                ++k;
            const QString param = rtf.mid(j, k - j);
            if (k < n && rtf.at(k) == QLatin1Char(' ')) ++k;
            i = k - 1;
            if (atGroupStart && skipped.contains(word)) {
                skipStack.last() = true;
            } else if (word == QLatin1String("par") || word == QLatin1String("line")) {
                put(QLatin1Char('\n'));
            } else if (word == QLatin1String("tab")) {
                put(QLatin1Char('\t'));
            } else if (word == QLatin1String("u")) {
                int code = param.toInt();
                if (code < 0) code += 65536;
                put(QChar(char16_t(code)));
                pendingSkip = 1;
            }
        }
        // any other control symbol carries no text
    }
    // Trailing newlines, such as those from a final \par, are removed.
    while (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return out;
}

} // namespace velmora
