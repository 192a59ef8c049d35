// Test databases: a template built once per test executable by the real creation path
// (async writes), copied to a fresh file for each test.
#pragma once

#include "core/Db.h"

#include <QString>
#include <memory>

namespace velmora::test {

// The scratch folder of this test executable (VELMORA_TEST_TMP, else a temp folder).
QString TestTmpDir();

class TestDb
{
public:
    // A fresh copy of the version-90 template, open on connectionName.
    explicit TestDb(const QString& connectionName = QStringLiteral("co"));
    ~TestDb();
    TestDb(const TestDb&) = delete;
    TestDb& operator=(const TestDb&) = delete;

    Db& db() { return m_db; }
    QString path() const { return m_path; }
    // Another workstation: a second connection to the same file.
    Db& other();
    // The write transactions db() has open, as the other workstation sees them.
    int openWriteTransactions();
    void closeAll();

    static QString templatePath();

private:
    QString m_path;
    Db m_db;
    std::unique_ptr<Db> m_other;
};

// A closed copy of the template whose payments table holds rows over several index pages, with
// the chain of one index's leaf pages cut after the first, as a page written without the pages it
// points to would leave it: a read through the index in its order fails. indexQuery selects the
// index's name. path is empty when the damage could not be made.
struct DamagedIndex
{
    QString path;
    QString table = QStringLiteral("ORDERPMNT");
    QString index;
    int rows = 3000;
};
DamagedIndex DamagedIndexFile(const QString& indexQuery);

} // namespace velmora::test
