// "Room Calendar": the occupancy page of one month, with the months before and after it a key
// away.
#pragma once

#include "core/Clock.h"
#include "reports/ReportSettings.h"

#include <QDate>
#include <QWidget>

class QLabel;
class QTextBrowser;

namespace velmora {

class Db;
class Prompter;

// The first day of the month before and after the month of day.
QDate PreviousMonth(const QDate& day);
QDate NextMonth(const QDate& day);

class TfrmRoomCalendar : public QWidget
{
    Q_OBJECT
public:
    TfrmRoomCalendar(const Db& db, ReportSettings settings, const Clock& clock, Prompter& prompter,
                     QWidget* parent = nullptr, const QString& pageFolder = {});
    // Each month shown takes the settings in force then.
    TfrmRoomCalendar(const Db& db, ReportSettingsSource settings, const Clock& clock, Prompter& prompter,
                     QWidget* parent = nullptr, const QString& pageFolder = {});

    QDate month() const { return m_month; }
    QString page() const { return m_page; }

    void ShowToday();
    void ShowNextMonth();
    void ShowPreviousMonth();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showMonth(const QDate& first);

    const Db& m_db;
    ReportSettingsSource m_settings;
    const Clock& m_clock;
    Prompter& m_prompter;
    QString m_pageFolder;
    QDate m_month;
    QString m_page;
    QLabel* m_caption = nullptr;
    QTextBrowser* m_browser = nullptr;
};

} // namespace velmora
