// "Media Totals": the count of one payment method at the till; for cash also what the till
// began with and what is left in it, the calculator and the deposit that follows.
#pragma once

#include "cash/TillCounts.h"
#include "cash/ui/CashSettings.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

namespace velmora {

class Prompter;

class TfrmMediaTotals : public QDialog
{
    Q_OBJECT
public:
    TfrmMediaTotals(Db& db, const TillContext& till, int payoptionId, const CountFieldSettings& settings,
                    Prompter& prompter, QWidget* parent = nullptr);
    void accept() override;

private:
    void updateDeposit();

    Db& m_db;
    TillContext m_till;
    MediaCountStart m_start;
    CountFieldSettings m_settings;
    Prompter& m_prompter;
    QLineEdit* m_begin;
    QLineEdit* m_count;
    QLineEdit* m_leave;
    QLineEdit* m_deposit;
    QPlainTextEdit* m_notes;
};

// CountMedia: true when the count was accepted and stored.
bool CountMedia(Db& db, const TillContext& till, int payoptionId, const CountFieldSettings& settings,
                Prompter& prompter, QWidget* parent);

} // namespace velmora
