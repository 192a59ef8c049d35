// Brings a database to the version this build works with, one version at a time: built-in
// steps for 57 to 62, the opening-balance conversion at 82, blocks of MAINSQL otherwise.
#pragma once

#include "core/Db.h"

#include <QString>
#include <functional>

namespace velmora {

constexpr int ExpectedDbVersion = 90;

// Records one opening-balance movement (the stock engine installs the real one).
using OpeningBalanceRecorder = std::function<void(const Db& db, int itemId, int stockLocId, double qty,
                                                  double unitCost, int changeType)>;

class Upgrader
{
public:
    explicit Upgrader(const Db& db);

    int ReadDbVersion() const;
    // Applies versions from+1 .. to; always true. Script errors are collected in errors(); the
    // caller shows them once (ErrorMessage).
    bool UpgradeDb(int from, int to);
    void SetDbVersion(int n) const;
    void RunStatement(const QString& sql) const;
    void RunScript(const QString& script);
    static QString ScriptBlock(int n);
    static QString ScriptBlock(const QString& resource, int n);

    QString errors() const { return m_errors; }
    // The full text shown when errors were collected.
    static QString ErrorMessage(const QString& errors);

    static void SetOpeningBalanceRecorder(OpeningBalanceRecorder recorder);

private:
    void applyVersion(int v);
    void runBuiltin(int v);
    void convertOpeningBalances();
    void keepBalances();
    void runConversionBlock();
    void recordKeptBalances();
    bool exists(const QString& sql, const Params& params) const;
    const Db& m_db;
    QString m_errors;
};

} // namespace velmora
