/*
 * Shows one month of room occupancy as an HTML report in a text browser, with buttons and keys
 * that step a month back or forward. Every navigation path ends in showMonth. It moves the date to
 * the first of its month, reads the settings again, renders TRoomCalendar, and writes the page to
 * a folder. It then updates the browser and caption, all inside one GuardDb call. m_month holds
 * the month last rendered, and until one has rendered the clock's today is used instead. Each show
 * of the widget jumps back to the current month.
 */
#include "hotel/ui/TfrmRoomCalendar.h"

#include "core/GuardDb.h"
#include "core/Translation.h"
#include "reports/ReportPage.h"
#include "reports/TRoomCalendar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace velmora {

QDate PreviousMonth(const QDate& day)
{
    // Going through day 1 makes the result the first of the month: 2024-03-31 becomes 2024-03-01,
    // then 2024-02-01.
    return QDate(day.year(), day.month(), 1).addMonths(-1);
}

QDate NextMonth(const QDate& day)
{
    // Going through day 1 across a year end: 2024-12-15 becomes 2024-12-01, then 2025-01-01.
    return QDate(day.year(), day.month(), 1).addMonths(1);
}

// Wraps a fixed settings value in a lambda that returns a copy on each call, so this constructor
// delegates to the source-based one.
TfrmRoomCalendar::TfrmRoomCalendar(const Db& db, ReportSettings settings, const Clock& clock,
                                   Prompter& prompter, QWidget* parent, const QString& pageFolder)
    : TfrmRoomCalendar(
          db, [s = std::move(settings)] { return s; }, clock, prompter, parent, pageFolder)
{
}

TfrmRoomCalendar::TfrmRoomCalendar(const Db& db, ReportSettingsSource settings, const Clock& clock,
                                   Prompter& prompter, QWidget* parent, const QString& pageFolder)
    : QWidget(parent), m_db(db), m_settings(std::move(settings)), m_clock(clock), m_prompter(prompter),
      m_pageFolder(pageFolder)
{
    setObjectName(QStringLiteral("frmRoomCalendar"));
    setWindowTitle(Translate(16025, QStringLiteral("Room Calendar")));

    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("lblMonth"));
    QFont f = m_caption->font();
    f.setBold(true);
    // Scales the caption to 1.3 times its default size; for example, 9 pt becomes 11.7 pt.
    f.setPointSizeF(f.pointSizeF() * 1.3);
    m_caption->setFont(f);

    // Builds a named button with a shortcut, shows that shortcut as the tooltip in native form,
    // and connects clicks to the given member slot.
    const auto button = [this](const char* name, const QString& text, const QKeySequence& key,
                               void (TfrmRoomCalendar::*slot)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromUtf8(name));
        b->setShortcut(key);
        b->setToolTip(key.toString(QKeySequence::NativeText));
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    QPushButton* previous = button("btnPreviousMonth", Translate(16026, QStringLiteral("&Previous Month")),
                                   QKeySequence(Qt::Key_PageUp), &TfrmRoomCalendar::ShowPreviousMonth);
    QPushButton* today = button("btnToday", Translate(16027, QStringLiteral("&Today")),
                                QKeySequence(Qt::Key_Home), &TfrmRoomCalendar::ShowToday);
    QPushButton* next = button("btnNextMonth", Translate(16028, QStringLiteral("&Next Month")),
                               QKeySequence(Qt::Key_PageDown), &TfrmRoomCalendar::ShowNextMonth);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("browser"));
    // Links in the report are not followed, so clicking one never replaces the rendered month.
    m_browser->setOpenLinks(false);
    // The browser never takes focus, so Tab moves only among the three buttons in the order set
    // below.
    m_browser->setFocusPolicy(Qt::NoFocus);

    auto* bar = new QHBoxLayout;
    bar->addWidget(m_caption, 1);
    bar->addWidget(previous);
    bar->addWidget(today);
    bar->addWidget(next);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_browser, 1);
    setTabOrder(previous, today);
    setTabOrder(today, next);
}

void TfrmRoomCalendar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Every show renders today's month again, dropping whatever month was browsed before the
    // widget was hidden.
    ShowToday();
}

void TfrmRoomCalendar::ShowToday()
{
    showMonth(m_clock.today());
}

void TfrmRoomCalendar::ShowNextMonth()
{
    // Before any month has rendered, m_month is invalid, so the step is taken from today.
    showMonth(NextMonth(m_month.isValid() ? m_month : m_clock.today()));
}

void TfrmRoomCalendar::ShowPreviousMonth()
{
    showMonth(PreviousMonth(m_month.isValid() ? m_month : m_clock.today()));
}

void TfrmRoomCalendar::showMonth(const QDate& day)
{
    const QDate first(day.year(), day.month(), 1);
    // The settings are read once, so the report and its caption use the same locale and options.
    const ReportSettings settings = m_settings();
    GuardDb(m_prompter, [&] {
        TRoomCalendar report(m_db, settings);
        report.reportDate = first;
        m_page = report.Render();
        // m_month is set only after Render returns, so the next and previous steps start from the
        // last month that actually rendered.
        m_month = first;
        // An empty page folder falls back to ReportPageFolder().
        WriteReportPage(m_page, m_pageFolder.isEmpty() ? ReportPageFolder() : m_pageFolder);
        m_browser->setHtml(m_page);
        m_caption->setText(CalendarMonthText(first, settings.locale));
    });
}

} // namespace velmora
