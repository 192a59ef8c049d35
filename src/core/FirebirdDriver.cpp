/*
 * A Qt SQL driver that works through the Firebird client library's C calls. FirebirdDriver holds
 * the attachment, at most one transaction begun by the caller and a read-only transaction used for
 * preparing, and keeps a set of every FirebirdResult it created so it can free their statements on
 * close or before a change of structure, and close their cursors when a transaction ends. A
 * FirebirdResult prepares once, lays out its own input and output buffers, binds values on each
 * run, and executes in the caller's transaction or in one it starts and ends itself.
 */
#include "core/FirebirdDriver.h"

#include "core/FbStatus.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QStringList>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

namespace {

constexpr unsigned short kDialect = SQL_DIALECT_V6;
// The size of each BLOB segment written and of the stack buffer segments are read into; it must
// fit the unsigned short a segment length is given in.
constexpr int kBlobChunk = 16384;
// Day 0 of the client library's dates: ISC_DATE 0 reads as this date and ISC_DATE 1 as the day
// after.
const QDate kBaseDate(1858, 11, 17);

// The driver's own text is translated, the server's messages are joined with " - ", and the
// SQLCODE becomes the native code, left empty when it is -1.
QSqlError errorOf(const char* what, const ISC_STATUS* status, QSqlError::ErrorType type)
{
    const ISC_LONG code = isc_sqlcode(status);
    return QSqlError(QCoreApplication::translate("FirebirdDriver", what),
                     FbStatusText(status, QStringLiteral(" - ")), type,
                     code != -1 ? QString::number(code) : QString());
}

struct XsqldaDeleter
{
    void operator()(XSQLDA* p) const { std::free(p); }
};
using Xsqlda = std::unique_ptr<XSQLDA, XsqldaDeleter>;

// The area is zeroed and sized by XSQLDA_LENGTH for n columns; sqln is its capacity and the
// library sets sqld to the count the statement really has. XsqldaDeleter frees it with free
// because calloc allocated it.
Xsqlda makeDa(int n)
{
    auto* p = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n)));
    p->version = SQLDA_VERSION1;
    p->sqln = short(n);
    return Xsqlda(p);
}

// The low bit of sqltype only marks a nullable column, so it is masked off. Integers with a
// negative scale are fixed-point numbers and become Double: a NUMERIC(9,2) held as SQL_LONG with
// scale -2 is reported as Double.
QMetaType::Type typeOf(const XSQLVAR& v)
{
    switch (v.sqltype & ~1) {
    case SQL_VARYING:
    case SQL_TEXT:
        return QMetaType::QString;
    case SQL_SHORT:
    case SQL_LONG:
        return v.sqlscale < 0 ? QMetaType::Double : QMetaType::Int;
    case SQL_INT64:
        return v.sqlscale < 0 ? QMetaType::Double : QMetaType::LongLong;
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return QMetaType::Double;
    case SQL_TIMESTAMP:
        return QMetaType::QDateTime;
    case SQL_TYPE_TIME:
        return QMetaType::QTime;
    case SQL_TYPE_DATE:
        return QMetaType::QDate;
    case SQL_BLOB:
        return QMetaType::QByteArray;
    case SQL_BOOLEAN:
        return QMetaType::Bool;
    default:
        return QMetaType::UnknownType;
    }
}

// The value types whose empty value binds as NULL, as Qt's drivers treat them.
bool isNullValue(const QVariant& v)
{
    // An empty but non-null QString or QByteArray is a value and binds as empty text, not NULL.
    if (v.isNull()) return true;
    switch (v.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDateTime:
        // A wall-clock time in a daylight-saving gap is invalid to QDateTime but keeps its date
        // and time: it is a value, written as it reads.
        return !v.toDateTime().date().isValid();
    case QMetaType::QDate:
        return !v.toDate().isValid();
    case QMetaType::QTime:
        return !v.toTime().isValid();
    default:
        return false;
    }
}

ISC_TIME toIscTime(QTime t)
{
    // ISC_TIME counts tenths of a millisecond since midnight: 00:00:01.5 is 1500 ms, stored as
    // 15000.
    return ISC_TIME(QTime(0, 0).msecsTo(t)) * 10;
}

// The column the i-th "?" of a statement is compared with or assigned to ("col = ?", "col > ?"), or
// stands for in the VALUES of an INSERT with a column list; empty when the text does not say.
QString columnOfParameter(const QString& sql, int index)
{
    qsizetype at = -1;
    int seen = -1;
    QChar quote;
    // Counts the ? marks outside quoted text and stops at the index-th, keeping its position. A
    // doubled quote inside a literal closes and reopens it, which leaves the state right.
    for (qsizetype i = 0; i < sql.size() && seen < index; ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('?')) {
            ++seen;
            at = i;
        }
    }
    if (seen != index) return {};
    static const QRegularExpression compared(
        QStringLiteral("([A-Za-z_][A-Za-z0-9_$]*)\\s*(=|<>|!=|<=|>=|<|>)\\s*$"));
    // Only the text before the mark is matched, anchored at its end, so "where t.id = ?" gives id.
    const QRegularExpressionMatch m = compared.match(sql.left(at));
    if (m.hasMatch()) return m.captured(1);
    static const QRegularExpression insert(
        QStringLiteral("^\\s*insert\\s+into\\s+\\S+\\s*\\(([^)]*)\\)\\s*values\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch ins = insert.match(sql);
    // A mark before the opening bracket of VALUES is not one of its values.
    if (!ins.hasMatch() || at < ins.capturedEnd()) return {};
    // The place of the "?" among the values at the top level of their brackets.
    int depth = 0;
    int item = 0;
    // Commas inside nested brackets are skipped. Example: for insert into t (a, b, c) values (?,
    // coalesce(?, 0), ?) and index 2, two top-level commas precede the mark, so item is 2 and the
    // column is c.
    for (qsizetype i = ins.capturedEnd(); i < at; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (c == QLatin1Char(',') && depth == 0)
            ++item;
    }
    // An item beyond the column list gives an empty name.
    return ins.captured(1).split(QLatin1Char(',')).value(item).trimmed();
}

// A value bound to a numeric parameter as a number: text counts only when it reads as one whole.
std::optional<double> numberOf(const QVariant& v)
{
    bool ok = true;
    double x = 0;
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray)
        x = v.toString().trimmed().toDouble(&ok);
    else if (v.canConvert<double>())
        x = v.toDouble(&ok);
    else
        ok = false;
    // Infinity and NaN are refused, as no column could store them.
    if (!ok || !std::isfinite(x)) return std::nullopt;
    return x;
}

// The integer an exact or a scaled numeric column of the given width stores for v, or nothing when
// v is not a number or does not fit: a value is never stored wrapped.
std::optional<qint64> scaled(const QVariant& v, short scale, int type)
{
    // The range of the column's width, e.g. -32768 to 32767 for SQL_SHORT; lo is one below -hi, as
    // in two's complement.
    const qint64 hi = type == SQL_SHORT  ? std::numeric_limits<qint16>::max()
                      : type == SQL_LONG ? std::numeric_limits<qint32>::max()
                                         : std::numeric_limits<qint64>::max();
    const qint64 lo = -hi - 1;
    if (scale >= 0) {
        // Whole numbers are taken exactly, so a 64-bit key does not pass through a double.
        bool exact = false;
        qint64 n = 0;
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Bool:
            n = v.toLongLong(&exact);
            break;
        case QMetaType::UInt:
        // An unsigned value is compared with hi before the cast, so one beyond the signed range is
        // refused instead of turning negative.
        case QMetaType::ULongLong: {
            const qulonglong u = v.toULongLong(&exact);
            if (exact && u > qulonglong(hi)) return std::nullopt;
            n = qint64(u);
            break;
        }
        case QMetaType::QString:
            n = v.toString().trimmed().toLongLong(&exact);
            break;
        default:
            break;
        }
        // A value not read as an exact integer (a double, or text such as "12.5" or "12.0") falls
        // through to the rounding below.
        if (exact) {
            if (n < lo || n > hi) return std::nullopt;
            return n;
        }
    }
    const auto x = numberOf(v);
    if (!x) return std::nullopt;
    // A whole-number column rounds half away from zero (2.5 gives 3); a scaled one multiplies by
    // 10^-scale and rounds half up. Example: scale -2 and 12.345 give floor(1234.5 + 0.5) = 1235,
    // which reads back as 12.35.
    const double s = scale >= 0 ? std::round(*x) : std::floor(0.5 + *x * std::pow(10.0, -scale));
    // 2^63 is the first double past the 64-bit range.
    if (s < double(lo) || s >= -double(lo) || s > double(hi)) return std::nullopt;
    return qint64(s);
}

// Values sit unaligned in the client library's buffers: they are copied in and out.
template <typename T> void put(char* d, T x)
{
    std::memcpy(d, &x, sizeof x);
}
template <typename T> T get(const char* d)
{
    T x;
    std::memcpy(&x, d, sizeof x);
    return x;
}

size_t aligned(size_t n)
{
    // Rounds up to a multiple of 8: 13 gives 16, 16 stays 16.
    return (n + 7) & ~size_t(7);
}

// The bytes a value of this type takes: a VARCHAR's length comes before its text.
size_t valueSize(const XSQLVAR& v)
{
    // A length of 0 still takes one byte. Example: a VARCHAR whose sqllen is 40 takes 42 bytes.
    const auto len = size_t(std::max<short>(v.sqllen, 1));
    return (v.sqltype & ~1) == SQL_VARYING ? len + sizeof(short) : len;
}

} // namespace

// One statement handle of the connection, allocated once and reused by every prepare. It enters
// the driver's set of results on construction and leaves it on destruction, so the driver can free
// or close it from outside.
class FirebirdResult : public QSqlResult
{
public:
    explicit FirebirdResult(const FirebirdDriver* driver)
        : QSqlResult(driver), m_drv(const_cast<FirebirdDriver*>(driver))
    {
        m_drv->m_results.insert(this);
    }
    ~FirebirdResult() override
    {
        if (driver()) {
            release();
            m_drv->m_results.remove(this);
        }
    }

    // The connection is closing: the statement goes with it.
    void release()
    {
        // A cursor still open is closed and its own transaction rolled back; DSQL_drop then frees
        // the handle itself. Clearing m_prepared makes the next exec prepare m_sql again.
        closeCursor(false);
        if (m_stmt) {
            ISC_STATUS_ARRAY st;
            isc_dsql_free_statement(st, &m_stmt, DSQL_drop);
            m_stmt = 0;
        }
        m_prepared = false;
    }

    void closeCursorIn(isc_tr_handle tr)
    {
        // Only a cursor reading in tr is closed; the driver calls this before it ends that
        // transaction.
        if (m_cursorOpen && m_cursorTx == tr) closeCursor(true);
    }

    bool hasCursor() const { return m_prepared && isCursorType(); }
    // A result counts as reading while its cursor is open or a returned row waits to be fetched;
    // the driver spares such results when it frees idle statements.
    bool isReading() const { return m_cursorOpen || m_singleReady; }

protected:
    QVariant handle() const override { return QVariant(QMetaType::fromType<isc_stmt_handle>(), &m_stmt); }

    bool reset(const QString& sql) override { return prepare(sql) && exec(); }

    bool prepare(const QString& sql) override
    {
        // Ends the last run first, so its cursor and any transaction of its own are closed before
        // the handle is prepared again.
        clearRun();
        m_prepared = false;
        m_sql = sql;
        if (!driver() || !driver()->isOpen() || !m_drv->m_db) return false;
        ISC_STATUS_ARRAY st;
        if (!m_stmt && isc_dsql_allocate_statement(st, &m_drv->m_db, &m_stmt))
            return fail("Could not allocate statement", st, QSqlError::StatementError);
        // The output area starts with room for 16 columns; when the statement has more (sqld >
        // sqln) it is made as large as sqld and described again, e.g. 20 columns give an area of
        // 20.
        m_out = makeDa(16);
        // Prepared in the caller's transaction when one is open, otherwise in the driver's
        // read-only one.
        isc_tr_handle* tr = m_drv->structureTransaction();
        if (!tr) {
            setLastError(m_drv->lastError());
            return false;
        }
        const QByteArray text = sql.toUtf8();
        if (isc_dsql_prepare(st, tr, &m_stmt, 0, text.constData(), kDialect, m_out.get()))
            return fail("Could not prepare statement", st, QSqlError::StatementError);
        if (m_out->sqld > m_out->sqln) {
            m_out = makeDa(m_out->sqld);
            if (isc_dsql_describe(st, &m_stmt, kDialect, m_out.get()))
                return fail("Could not describe statement", st, QSqlError::StatementError);
        }
        m_in = makeDa(16);
        if (isc_dsql_describe_bind(st, &m_stmt, kDialect, m_in.get()))
            return fail("Could not describe input statement", st, QSqlError::StatementError);
        if (m_in->sqld > m_in->sqln) {
            m_in = makeDa(m_in->sqld);
            if (isc_dsql_describe_bind(st, &m_stmt, kDialect, m_in.get()))
                return fail("Could not describe input statement", st, QSqlError::StatementError);
        }
        // The described input types are kept because bind overwrites m_in's entries on each run
        // with the types it actually sends.
        m_inTypes.assign(m_in->sqlvar, m_in->sqlvar + m_in->sqld);
        char item = isc_info_sql_stmt_type;
        char buf[16] = {};
        if (isc_dsql_sql_info(st, &m_stmt, 1, &item, sizeof buf, buf))
            return fail("Could not get query info", st, QSqlError::StatementError);
        // The answer is an item byte, a two-byte length and the value, both little-endian as
        // isc_vax_integer reads them.
        const short len = short(isc_vax_integer(buf + 1, 2));
        m_type = int(isc_vax_integer(buf + 3, len));
        layoutOutput();
        m_prepared = true;
        // Besides SELECT and SELECT FOR UPDATE, a statement of the procedure kind with output
        // columns yields rows: the single row exec() reads after running it.
        setSelect(isCursorType() || (m_type == isc_info_sql_stmt_exec_procedure && m_out->sqld > 0));
        return true;
    }

    bool exec() override
    {
        clearRun();
        // A change of structure on this connection let go of the statement: prepare it again.
        if (!m_prepared && !m_sql.isEmpty() && driver() && driver()->isOpen() && !prepare(m_sql))
            return false;
        if (!m_prepared || !driver() || !driver()->isOpen()) {
            if (!lastError().isValid())
                setLastError(
                    QSqlError(QCoreApplication::translate("FirebirdDriver", "Statement not prepared"),
                              QString(), QSqlError::StatementError));
            return false;
        }
        ISC_STATUS_ARRAY st;
        // The server refuses to change a table that a prepared statement of this connection uses.
        if (m_type == isc_info_sql_stmt_ddl) m_drv->releaseIdleStatements(this);
        // The caller's transaction is used when open; otherwise the run gets a transaction of its
        // own, which a cursor keeps until it is closed and any other statement ends right after
        // executing.
        isc_tr_handle* tr = &m_drv->m_tx;
        if (!m_drv->m_tx) {
            if (isc_start_transaction(st, &m_ownTx, 1, &m_drv->m_db, 0, nullptr))
                return fail("Could not start transaction", st, QSqlError::TransactionError);
            tr = &m_ownTx;
        }
        // bind may create BLOBs in tr; when it fails, rolling back the run's own transaction
        // discards them.
        if (!bind(tr)) {
            endOwn(false);
            return false;
        }
        XSQLDA* in = m_in->sqld ? m_in.get() : nullptr;
        if (isCursorType()) {
            if (isc_dsql_execute(st, tr, &m_stmt, kDialect, in)) {
                endOwn(false);
                return fail("Unable to execute query", st, QSqlError::StatementError);
            }
            // m_cursorTx records the transaction so BLOBs of fetched rows are read in it and the
            // driver can close the cursor when that transaction ends.
            m_cursorOpen = true;
            m_cursorTx = *tr;
        } else {
            const bool returns = m_type == isc_info_sql_stmt_exec_procedure && m_out->sqld > 0;
            if (isc_dsql_execute2(st, tr, &m_stmt, kDialect, in, returns ? m_out.get() : nullptr)) {
                endOwn(false);
                return fail("Unable to execute query", st, QSqlError::StatementError);
            }
            if (returns) {
                // The one row a RETURNING clause or a procedure gives; its BLOBs are read in
                // the transaction they came from.
                if (!readRow(*tr, m_single)) {
                    endOwn(false);
                    return false;
                }
                m_singleReady = true;
            }
            // The run's own transaction is committed here; when that commit fails the error stands
            // and the result is not made active.
            if (!endOwn(true)) return false;
        }
        setActive(true);
        return true;
    }

    bool fetch(int i) override
    {
        if (i < 0 || !isActive() || !isSelect()) return false;
        // A scrollable result serves rows already read from m_rows. A forward-only one cannot go
        // back: asking again for the current row succeeds, for an earlier one fails. Otherwise
        // rows are read on until m_fetched passes i; at row 2, fetch(5) reads rows 3, 4 and 5.
        if (!isForwardOnly() && i < m_rows.size()) {
            m_row = m_rows.at(i);
            setAt(i);
            return true;
        }
        if (isForwardOnly() && at() >= 0 && i <= at()) return i == at();
        while (m_fetched <= i) {
            if (!next()) return false;
        }
        setAt(i);
        return true;
    }
    // After the last row it stays there; before the first it goes to row 0.
    bool fetchNext() override { return at() != QSql::AfterLastRow && fetch(at() < 0 ? 0 : at() + 1); }
    bool fetchFirst() override { return fetch(0); }
    bool fetchPrevious() override { return fetch(at() - 1); }
    bool fetchLast() override
    {
        if (!isActive() || !isSelect()) return false;
        // Reads every remaining row; no rows, or an error while reading, gives false.
        while (next()) {
        }
        if (m_fetched == 0 || lastError().isValid()) return false;
        if (!isForwardOnly()) m_row = m_rows.last();
        setAt(m_fetched - 1);
        return true;
    }

    QVariant data(int i) override { return m_row.value(i); }
    bool isNull(int i) override { return m_row.value(i).isNull(); }
    // The row count is not known before every row is read.
    int size() override { return -1; }

    int numRowsAffected() override
    {
        if (!m_prepared) return -1;
        char item = isc_info_sql_records;
        char buf[64] = {};
        ISC_STATUS_ARRAY st;
        // The answer starts with isc_info_sql_records and a two-byte length; from byte 3 come
        // entries of a kind byte, a two-byte length and the value, until isc_info_end.
        if (isc_dsql_sql_info(st, &m_stmt, 1, &item, sizeof buf, buf) || buf[0] != isc_info_sql_records)
            return -1;
        char want = 0;
        switch (m_type) {
        case isc_info_sql_stmt_select:
            want = isc_info_req_select_count;
            break;
        case isc_info_sql_stmt_update:
            want = isc_info_req_update_count;
            break;
        case isc_info_sql_stmt_delete:
            want = isc_info_req_delete_count;
            break;
        case isc_info_sql_stmt_insert:
            want = isc_info_req_insert_count;
            break;
        default:
            break; // a procedure or a statement with RETURNING: every change counts
        }
        // A known statement kind takes its own count; any other kind sums the insert, update and
        // delete counts, the first one found replacing -1. Example: a procedure that updated 3
        // rows and inserted 2 gives 5; -1 means no count was found.
        int result = -1;
        for (const char* p = buf + 3; p < buf + sizeof buf - 3 && *p != isc_info_end;) {
            const char kind = *p++;
            const short len = short(isc_vax_integer(p, 2));
            p += 2;
            const int value = int(isc_vax_integer(p, len));
            p += len;
            if (want ? kind == want
                     : (kind == isc_info_req_insert_count || kind == isc_info_req_update_count ||
                        kind == isc_info_req_delete_count)) {
                result = (want || result < 0 ? 0 : result) + value;
                if (want) break;
            }
        }
        return result;
    }

    // The record is built once when preparing and shown only while a row-giving run is active.
    QSqlRecord record() const override { return isActive() && isSelect() ? m_record : QSqlRecord(); }

    // QSqlQuery::finish: the rows are no longer wanted.
    void detachFromResultSet() override { closeCursor(true); }

private:
    bool isCursorType() const
    {
        return m_type == isc_info_sql_stmt_select || m_type == isc_info_sql_stmt_select_for_upd;
    }

    bool fail(const char* what, const ISC_STATUS* st, QSqlError::ErrorType type)
    {
        setLastError(errorOf(what, st, type));
        return false;
    }

    // Forgets the last run: its rows, its cursor and its own transaction.
    void clearRun()
    {
        // Closing commits the run's own transaction, if any.
        closeCursor(true);
        m_rows.clear();
        m_row.clear();
        m_fetched = 0;
        m_singleReady = false;
        setActive(false);
        setAt(QSql::BeforeFirstRow);
    }

    // Ends the transaction this result started for itself, if any. A commit that fails rolls
    // back and says why.
    bool endOwn(bool commit)
    {
        // Without a transaction of its own the run used the caller's, which this leaves alone.
        // Returns false only when a commit was asked for and failed.
        if (!m_ownTx) return true;
        ISC_STATUS_ARRAY st;
        if (commit) {
            if (!isc_commit_transaction(st, &m_ownTx)) return true;
            setLastError(errorOf("Unable to commit transaction", st, QSqlError::TransactionError));
        }
        // Reached after a failed commit too, so the run's own transaction is not left open.
        isc_rollback_transaction(st, &m_ownTx);
        m_ownTx = 0;
        return !commit;
    }

    void closeCursor(bool commit)
    {
        if (m_cursorOpen) {
            ISC_STATUS_ARRAY st;
            // DSQL_close only closes the cursor; the statement stays prepared for the next run,
            // unlike DSQL_drop in release.
            isc_dsql_free_statement(st, &m_stmt, DSQL_close);
            m_cursorOpen = false;
            m_cursorTx = 0;
        }
        endOwn(commit);
    }

    void layoutOutput()
    {
        // One buffer holds every column: each value at an offset aligned to 8, then its null
        // indicator, also aligned. Example: an INTEGER (4 bytes) and a VARCHAR of sqllen 40 put
        // the values at 0 and 16 and the indicators at 8 and 64, 72 bytes in all. The XSQLVAR
        // pointers point into m_outBuf, which is only reassigned here, before they are set.
        size_t size = 0;
        std::vector<size_t> offsets;
        for (int i = 0; i < m_out->sqld; ++i) {
            offsets.push_back(size);
            size = aligned(size + valueSize(m_out->sqlvar[i]));
            offsets.push_back(size);
            size = aligned(size + sizeof(short));
        }
        m_outBuf.assign(size, 0);
        QSqlRecord rec;
        for (int i = 0; i < m_out->sqld; ++i) {
            XSQLVAR& v = m_out->sqlvar[i];
            v.sqldata = m_outBuf.data() + offsets[size_t(2 * i)];
            v.sqlind = reinterpret_cast<short*>(m_outBuf.data() + offsets[size_t(2 * i + 1)]);
            // The field takes the column's alias, its table, its length, the absolute scale as
            // precision, and is required when the nullable bit is clear.
            QSqlField f(QString::fromUtf8(v.aliasname, v.aliasname_length).simplified(), QMetaType(typeOf(v)),
                        QString::fromUtf8(v.relname, v.relname_length));
            f.setLength(v.sqllen);
            f.setPrecision(std::abs(v.sqlscale));
            f.setRequiredStatus((v.sqltype & 1) ? QSqlField::Optional : QSqlField::Required);
            f.setSqlType(v.sqltype);
            rec.append(f);
        }
        m_record = rec;
    }

    bool next()
    {
        // A returned row waiting from exec() comes first and only once.
        if (m_singleReady) {
            m_singleReady = false;
            m_row = m_single;
        } else {
            if (!m_cursorOpen) return false;
            ISC_STATUS_ARRAY st;
            const ISC_STATUS rc = isc_dsql_fetch(st, &m_stmt, kDialect, m_out.get());
            // Status 100 means the cursor has no more rows: the cursor is closed and the run's own
            // transaction committed. A fetch or read error closes it with a rollback instead.
            if (rc == 100) {
                closeCursor(true);
                return false;
            }
            if (rc) {
                setLastError(errorOf("Could not fetch next item", st, QSqlError::StatementError));
                closeCursor(false);
                return false;
            }
            if (!readRow(m_cursorTx, m_row)) {
                closeCursor(false);
                return false;
            }
        }
        // Only a scrollable result keeps rows for going back; m_fetched counts rows read and is
        // the index of the next one.
        if (!isForwardOnly()) m_rows.append(m_row);
        ++m_fetched;
        return true;
    }

    bool readRow(isc_tr_handle tr, QVariantList& row)
    {
        row.resize(m_out->sqld);
        for (int i = 0; i < m_out->sqld; ++i) {
            const XSQLVAR& v = m_out->sqlvar[i];
            // A negative indicator marks NULL, given as a null QVariant of the column's type.
            if ((v.sqltype & 1) && *v.sqlind < 0) {
                row[i] = QVariant(QMetaType(typeOf(v)));
                continue;
            }
            const char* d = v.sqldata;
            // Scaled integers are read as their stored integer times 10^scale: SQL_LONG 1235 with
            // scale -2 gives 12.35.
            const double factor = v.sqlscale < 0 ? std::pow(10.0, v.sqlscale) : 1;
            switch (v.sqltype & ~1) {
            case SQL_VARYING:
                // A VARCHAR holds its byte length in the first two bytes, then the UTF-8 text.
                row[i] = QString::fromUtf8(d + sizeof(short), get<short>(d));
                break;
            case SQL_TEXT:
                // CHAR is read at its full declared length, padding included.
                row[i] = QString::fromUtf8(d, v.sqllen);
                break;
            case SQL_SHORT:
                row[i] = v.sqlscale < 0 ? QVariant(get<short>(d) * factor) : QVariant(int(get<short>(d)));
                break;
            case SQL_LONG:
                row[i] = v.sqlscale < 0 ? QVariant(get<qint32>(d) * factor) : QVariant(int(get<qint32>(d)));
                break;
            case SQL_INT64:
                row[i] =
                    v.sqlscale < 0 ? QVariant(double(get<qint64>(d)) * factor) : QVariant(get<qint64>(d));
                break;
            case SQL_FLOAT:
                row[i] = double(get<float>(d));
                break;
            case SQL_DOUBLE:
                row[i] = get<double>(d);
                break;
            case SQL_TIMESTAMP: {
                const auto ts = get<ISC_TIMESTAMP>(d);
                // Days since the base date, and the time in tenths of a millisecond divided down
                // to milliseconds.
                row[i] = QDateTime(kBaseDate.addDays(ts.timestamp_date),
                                   QTime(0, 0).addMSecs(int(ts.timestamp_time / 10)));
                break;
            }
            case SQL_TYPE_DATE:
                row[i] = kBaseDate.addDays(get<ISC_DATE>(d));
                break;
            case SQL_TYPE_TIME:
                row[i] = QTime(0, 0).addMSecs(int(get<ISC_TIME>(d) / 10));
                break;
            case SQL_BOOLEAN:
                row[i] = get<unsigned char>(d) != 0;
                break;
            case SQL_BLOB: {
                QByteArray bytes;
                // The BLOB is read in tr, the transaction the row was fetched in; a failure ends
                // the whole row.
                if (!readBlob(tr, get<ISC_QUAD>(d), bytes)) return false;
                row[i] = bytes;
                break;
            }
            default:
                row[i] = QVariant();
                break;
            }
        }
        return true;
    }

    bool readBlob(isc_tr_handle tr, ISC_QUAD id, QByteArray& out)
    {
        ISC_STATUS_ARRAY st;
        isc_blob_handle blob = 0;
        if (isc_open_blob2(st, &m_drv->m_db, &tr, &blob, &id, 0, nullptr))
            return fail("Unable to open BLOB", st, QSqlError::StatementError);
        out.clear();
        char chunk[kBlobChunk];
        for (;;) {
            unsigned short got = 0;
            const ISC_STATUS rc = isc_get_segment(st, &blob, &got, sizeof chunk, chunk);
            // isc_segment means the buffer filled before the segment ended: the bytes are kept and
            // reading goes on. Any other nonzero status ends the loop, and only the end-of-BLOB
            // status counts as success.
            if (rc && rc != isc_segment) break;
            out.append(chunk, got);
        }
        const bool ok = st[1] == isc_segstr_eof;
        // The error is taken from st before closing, and closing uses its own status array, so the
        // read's status is not overwritten.
        QSqlError error;
        if (!ok) error = errorOf("Unable to read BLOB", st, QSqlError::StatementError);
        ISC_STATUS_ARRAY ignored;
        isc_close_blob(ignored, &blob);
        if (!ok) setLastError(error);
        return ok;
    }

    bool writeBlob(isc_tr_handle* tr, const QByteArray& bytes, ISC_QUAD* id)
    {
        ISC_STATUS_ARRAY st;
        isc_blob_handle blob = 0;
        if (isc_create_blob2(st, &m_drv->m_db, tr, &blob, id, 0, nullptr))
            return fail("Unable to create BLOB", st, QSqlError::StatementError);
        // Written in segments of kBlobChunk: 40000 bytes go as 16384, 16384 and 7232. An empty
        // array writes no segment and makes an empty BLOB, not NULL.
        for (qsizetype at = 0; at < bytes.size(); at += kBlobChunk) {
            const auto n = static_cast<unsigned short>(std::min<qsizetype>(kBlobChunk, bytes.size() - at));
            if (isc_put_segment(st, &blob, n, bytes.constData() + at)) {
                const QSqlError error = errorOf("Unable to write BLOB", st, QSqlError::StatementError);
                ISC_STATUS_ARRAY ignored;
                // A failed write cancels the BLOB so nothing of it is kept; the error was saved
                // first.
                isc_cancel_blob(ignored, &blob);
                setLastError(error);
                return false;
            }
        }
        if (isc_close_blob(st, &blob)) return fail("Unable to write BLOB", st, QSqlError::StatementError);
        return true;
    }

    // A value that is not a number, or does not fit its numeric column, is refused by the column's
    // name (the parameter's where the server gives none) instead of being stored converted.
    bool refuseNumber(int i, const QVariant& value)
    {
        const XSQLVAR& v = m_inTypes[size_t(i)];
        // The name comes from the described column, then from the statement's text, then from the
        // bound value's name, and last the 1-based position; a name beginning with ? counts as
        // none, so an unnamed third parameter is reported as 3.
        QString name = QString::fromUtf8(v.sqlname, v.sqlname_length).trimmed();
        if (name.isEmpty()) name = columnOfParameter(m_sql, i);
        if (name.isEmpty()) name = boundValueName(i);
        if (name.isEmpty() || name.startsWith(QLatin1Char('?'))) name = QString::number(i + 1);
        setLastError(QSqlError(
            QCoreApplication::translate("FirebirdDriver", "Unable to bind value"),
            QCoreApplication::translate("FirebirdDriver", "Value \"%1\" is not a number that fits column %2")
                .arg(value.toString(), name),
            QSqlError::StatementError));
        return false;
    }

    // Puts the bound values into the input area, each as the type the statement asks for.
    // Texts go as they are long (the server checks the column's length).
    bool bind(isc_tr_handle* tr)
    {
        // Missing values read as invalid QVariants and so bind as NULL; more values than markers
        // are refused.
        const QVariantList values = boundValues();
        const int n = m_in->sqld;
        if (values.size() > n) {
            setLastError(QSqlError(QCoreApplication::translate("FirebirdDriver", "Parameter count mismatch"),
                                   QString(), QSqlError::StatementError));
            return false;
        }
        // Two passes: this one fixes every parameter's type and length and so the layout; the next
        // fills the buffer, whose size is then known.
        std::vector<QByteArray> texts(static_cast<size_t>(n));
        size_t size = 0;
        std::vector<size_t> offsets(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            XSQLVAR& v = m_in->sqlvar[i];
            // Each run starts from the described type and marks it nullable, so any parameter may
            // be sent as NULL.
            v = m_inTypes[size_t(i)];
            v.sqltype |= 1;
            const QVariant value = values.value(i);
            const int type = v.sqltype & ~1;
            // Text, CHAR and BLOB values are turned into bytes once here: a QByteArray as it is,
            // anything else as UTF-8.
            if (!isNullValue(value) && (type == SQL_TEXT || type == SQL_VARYING || type == SQL_BLOB)) {
                texts[size_t(i)] =
                    value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
                if (type != SQL_BLOB) {
                    // A text over 32765 bytes is refused here, before anything reaches the server.
                    if (texts[size_t(i)].size() > 32765) {
                        setLastError(QSqlError(
                            QCoreApplication::translate("FirebirdDriver", "Unable to execute query"),
                            QStringLiteral("string right truncation"), QSqlError::StatementError));
                        return false;
                    }
                    v.sqltype = SQL_VARYING | 1;
                    v.sqllen = short(texts[size_t(i)].size());
                }
            }
            offsets[size_t(i)] = size;
            size = aligned(size + valueSize(v)) + 8; // the null indicator after the value
        }
        m_inBuf.assign(size, 0);
        for (int i = 0; i < n; ++i) {
            XSQLVAR& v = m_in->sqlvar[i];
            char* d = m_inBuf.data() + offsets[size_t(i)];
            v.sqldata = d;
            // The indicator sits at the aligned end of the value, inside the 8 bytes reserved for
            // it: an INTEGER at 0 has its indicator at 8 and the next parameter at 16.
            v.sqlind = reinterpret_cast<short*>(m_inBuf.data() + aligned(offsets[size_t(i)] + valueSize(v)));
            const QVariant value = values.value(i);
            if (isNullValue(value)) {
                *v.sqlind = -1;
                continue;
            }
            *v.sqlind = 0;
            switch (v.sqltype & ~1) {
            case SQL_VARYING:
                put(d, v.sqllen);
                std::memcpy(d + sizeof(short), texts[size_t(i)].constData(), size_t(v.sqllen));
                break;
            case SQL_SHORT:
            case SQL_LONG:
            case SQL_INT64: {
                // scaled refuses values that do not fit, so the narrowing casts below never wrap.
                const auto n = scaled(value, v.sqlscale, v.sqltype & ~1);
                if (!n) return refuseNumber(i, value);
                if ((v.sqltype & ~1) == SQL_SHORT)
                    put(d, qint16(*n));
                else if ((v.sqltype & ~1) == SQL_LONG)
                    put(d, qint32(*n));
                else
                    put(d, *n);
                break;
            }
            case SQL_FLOAT:
            case SQL_DOUBLE: {
                const auto x = numberOf(value);
                const bool isFloat = (v.sqltype & ~1) == SQL_FLOAT;
                // FLOAT also refuses magnitudes beyond the float range; DOUBLE needs only a finite
                // number.
                if (!x || (isFloat && std::abs(*x) > double(std::numeric_limits<float>::max())))
                    return refuseNumber(i, value);
                if (isFloat)
                    put(d, float(*x));
                else
                    put(d, *x);
                break;
            }
            case SQL_TIMESTAMP: {
                const QDateTime dt = value.toDateTime();
                // The date goes as days since the base date and the time in tenths of a
                // millisecond.
                put(d, ISC_TIMESTAMP{ISC_DATE(kBaseDate.daysTo(dt.date())), toIscTime(dt.time())});
                break;
            }
            case SQL_TYPE_DATE:
                put(d, ISC_DATE(kBaseDate.daysTo(value.toDate())));
                break;
            case SQL_TYPE_TIME:
                put(d, toIscTime(value.toTime()));
                break;
            case SQL_BOOLEAN:
                put(d, static_cast<unsigned char>(value.toBool() ? 1 : 0));
                break;
            case SQL_BLOB: {
                ISC_QUAD id{};
                // The BLOB is created before execution, in the run's transaction, and the
                // parameter carries only its id.
                if (!writeBlob(tr, texts[size_t(i)], &id)) return false;
                put(d, id);
                break;
            }
            default:
                break; // a parameter the server types itself ("? is null"): only its null flag counts
            }
        }
        return true;
    }

    // Kept non-const: results register in its set, start its read transaction and release other
    // results through it.
    FirebirdDriver* m_drv;
    QString m_sql;
    isc_stmt_handle m_stmt = 0;
    bool m_prepared = false;
    // The statement kind from isc_info_sql_stmt_type; it decides between cursor, single row and
    // plain run.
    int m_type = 0;
    Xsqlda m_in, m_out;
    std::vector<XSQLVAR> m_inTypes;
    // The storage the XSQLVAR data and indicator pointers point into.
    std::vector<char> m_inBuf, m_outBuf;
    QSqlRecord m_record;
    isc_tr_handle m_ownTx = 0;    // the transaction of a run outside the connection's transaction
    isc_tr_handle m_cursorTx = 0; // the transaction the open cursor reads in
    bool m_cursorOpen = false;
    QVariantList m_single; // the row of a RETURNING clause
    bool m_singleReady = false;
    QVariantList m_row;
    QList<QVariantList> m_rows; // rows read so far, when the query may go back
    int m_fetched = 0;

    friend class FirebirdDriver;
};

FirebirdDriver::FirebirdDriver(QObject* parent) : QSqlDriver(parent) {}

FirebirdDriver::~FirebirdDriver()
{
    // Closing frees every result's statement while the attachment still exists.
    close();
}

bool FirebirdDriver::hasFeature(DriverFeature f) const
{
    // Named placeholders are not listed, so Qt turns them into ? before prepare; no query size or
    // last insert id is offered.
    switch (f) {
    case Transactions:
    case PreparedQueries:
    case PositionalPlaceholders:
    case Unicode:
    case BLOB:
    case LowPrecisionNumbers:
        return true;
    default:
        return false;
    }
}

bool FirebirdDriver::open(const QString& db, const QString& user, const QString& password,
                          const QString& host, int port, const QString& connOpts)
{
    if (isOpen()) close();
    QByteArray role;
    // Options are key=value pairs split on semicolons; only the role is taken, its key matched
    // without regard to case.
    for (const QString& opt : connOpts.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = opt.indexOf(QLatin1Char('='));
        if (eq > 0 &&
            opt.left(eq).trimmed().compare(QLatin1String("ISC_DPB_SQL_ROLE_NAME"), Qt::CaseInsensitive) == 0)
            role = opt.mid(eq + 1).trimmed().toUtf8().left(255);
    }
    const QByteArray usr = user.toUtf8().left(255);
    const QByteArray pwd = password.toUtf8().left(255);
    const QByteArray charset("UTF8");
    // The parameter block is a version byte, then per item a tag, a one-byte length and the value;
    // left(255) keeps each length within that byte.
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    const auto add = [&dpb](char tag, const QByteArray& value) {
        dpb.append(tag).append(char(value.size())).append(value);
    };
    add(char(isc_dpb_user_name), usr);
    add(char(isc_dpb_password), pwd);
    // Always UTF8, matching the UTF-8 every text is sent and read in.
    add(char(isc_dpb_lc_ctype), charset);
    if (!role.isEmpty()) add(char(isc_dpb_sql_role_name), role);
    QString where;
    // Example: host srv, port 3051 and database /data/x.fdb give srv/3051:/data/x.fdb; without a
    // host the database string is used as it is.
    if (!host.isEmpty())
        where = host + (port > 0 ? QStringLiteral("/%1").arg(port) : QString()) + QLatin1Char(':');
    where += db;
    ISC_STATUS_ARRAY st;
    const QByteArray path = where.toLocal8Bit();
    // The attach call fills a handle that starts at zero.
    m_db = 0;
    if (isc_attach_database(st, 0, path.constData(), &m_db, short(dpb.size()), dpb.constData())) {
        setLastError(errorOf("Error opening database", st, QSqlError::ConnectionError));
        m_db = 0;
        setOpenError(true);
        return false;
    }
    // Unique across drivers: a new driver may take the place in memory of one removed.
    static std::atomic<quint64> sessions{0};
    m_session = ++sessions;
    setOpen(true);
    setOpenError(false);
    return true;
}

void FirebirdDriver::close()
{
    if (!isOpen() && !m_db) return;
    // Statements are freed first, while the attachment they belong to is still there; the caller's
    // transaction is rolled back, the read-only one committed, then the attachment dropped.
    for (FirebirdResult* r : std::as_const(m_results))
        r->release();
    ISC_STATUS_ARRAY st;
    if (m_tx) isc_rollback_transaction(st, &m_tx);
    m_tx = 0;
    if (m_readTx) isc_commit_transaction(st, &m_readTx);
    m_readTx = 0;
    if (m_db) isc_detach_database(st, &m_db);
    m_db = 0;
    setOpen(false);
    setOpenError(false);
}

QSqlResult* FirebirdDriver::createResult() const
{
    return new FirebirdResult(this);
}

bool FirebirdDriver::beginTransaction()
{
    // Only one transaction at a time: a second begin while one is open returns false.
    if (!isOpen() || m_tx) return false;
    ISC_STATUS_ARRAY st;
    if (isc_start_transaction(st, &m_tx, 1, &m_db, 0, nullptr)) {
        setLastError(errorOf("Could not start transaction", st, QSqlError::TransactionError));
        m_tx = 0;
        return false;
    }
    return true;
}

isc_tr_handle* FirebirdDriver::structureTransaction()
{
    // The caller's transaction serves while open; otherwise the read-only transaction is started
    // once and reused for every prepare until a structure change or close commits it.
    if (m_tx) return &m_tx;
    if (m_readTx) return &m_readTx;
    // Read only and read committed: it always sees the latest structure, and the server does
    // not count it as an open transaction (it holds back no clean-up).
    static const char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                               isc_tpb_wait};
    ISC_STATUS_ARRAY st;
    if (isc_start_transaction(st, &m_readTx, 1, &m_db, short(sizeof tpb), tpb)) {
        setLastError(errorOf("Could not start transaction", st, QSqlError::TransactionError));
        m_readTx = 0;
        return nullptr;
    }
    return &m_readTx;
}

void FirebirdDriver::releaseIdleStatements(FirebirdResult* except)
{
    // Results still reading keep their statements; every other one but the caller is dropped and
    // prepared again on its next exec. Committing the read transaction makes the next prepare
    // start one that sees the new structure.
    for (FirebirdResult* r : std::as_const(m_results)) {
        if (r != except && !r->isReading()) r->release();
    }
    ISC_STATUS_ARRAY st;
    if (m_readTx) isc_commit_transaction(st, &m_readTx);
    m_readTx = 0;
}

void FirebirdDriver::closeCursorsOf(isc_tr_handle tr)
{
    for (FirebirdResult* r : std::as_const(m_results))
        r->closeCursorIn(tr);
}

bool FirebirdDriver::endTransaction(bool commit)
{
    if (!isOpen() || !m_tx) return false;
    // Cursors reading in this transaction are closed before it ends.
    closeCursorsOf(m_tx);
    ISC_STATUS_ARRAY st;
    const ISC_STATUS rc = commit ? isc_commit_transaction(st, &m_tx) : isc_rollback_transaction(st, &m_tx);
    if (rc) {
        // A failed commit leaves the transaction open: the caller rolls it back.
        setLastError(errorOf(commit ? "Unable to commit transaction" : "Unable to rollback transaction", st,
                             QSqlError::TransactionError));
        if (!commit) m_tx = 0;
        return false;
    }
    m_tx = 0;
    return true;
}

bool FirebirdDriver::commitTransaction()
{
    return endTransaction(true);
}

bool FirebirdDriver::rollbackTransaction()
{
    return endTransaction(false);
}

QVariant FirebirdDriver::handle() const
{
    return QVariant(QMetaType::fromType<isc_db_handle>(), &m_db);
}

bool FirebirdDriver::hasCursor(const QSqlResult* result)
{
    // A result of another driver fails the cast and gives false.
    const auto* r = dynamic_cast<const FirebirdResult*>(result);
    return r && r->hasCursor();
}

bool FirebirdDriver::isReading(const QSqlResult* result)
{
    const auto* r = dynamic_cast<const FirebirdResult*>(result);
    return r && r->isReading();
}

QString FirebirdDriverName()
{
    return QStringLiteral("VELMORA_FIREBIRD");
}

void ShutDownFirebird()
{
    // Waits up to 30000 milliseconds for the client library to shut down, giving application stop
    // as the reason.
    fb_shutdown(30000, fb_shutrsn_app_stopped);
}

void RegisterFirebirdDriver()
{
    // The static initializer runs once per process, so the driver is registered once however often
    // this is called; the creator makes a FirebirdDriver for each new connection.
    static const bool done = [] {
        QSqlDatabase::registerSqlDriver(FirebirdDriverName(), new QSqlDriverCreator<FirebirdDriver>);
        return true;
    }();
    (void)done;
}

} // namespace velmora
