// The Preferences window: a tree of pages on the left, the page on the right, OK, Cancel, Help.
// It is filled from TPrefs, the process-wide values and the autostart entry; only OK copies the
// controls back.
#pragma once

#include "settings/Prefs.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTreeWidget;
class QVBoxLayout;

namespace velmora {

class TfrmPreferences : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPreferences(TPrefs& prefs = Prefs(), TGlobals& globals = Globals(),
                             TBrenloMemIniFile& store = Settings(), QWidget* parent = nullptr);

    // The program file the autostart entry starts.
    void setProgramPath(const QString& path) { m_programPath = path; }
    // Font and colour choosers (dialogs in the program; tests replace them).
    std::function<std::optional<QFont>(const QFont&)> chooseFont;
    std::function<std::optional<QColor>(const QColor&)> chooseColor;

    QStringList pageCaptions() const;
    void showPage(int index);
    // OK: validates, then applies everything and puts it into the store (the file is written at
    // exit); false (window stays open) when a value is refused.
    bool apply();

signals:
    // After OK applied the values: the shell re-shows the order window, refreshes its menus and
    // the orders list, and hands the scanner and card reader their device names.
    void applied();

private:
    QFormLayout* addPage(const QString& caption, const QString& objectName);
    QCheckBox* check(QFormLayout* form, const QString& key, const QString& caption, bool& target);
    QLineEdit* edit(QFormLayout* form, const QString& key, const QString& caption, QString& target,
                    bool password = false);
    QComboBox* comboIndex(QFormLayout* form, const QString& key, const QString& caption,
                          const QStringList& items, int& target);
    QComboBox* comboValue(QFormLayout* form, const QString& key, const QString& caption,
                          const QList<QPair<QString, QString>>& items, QString& target);
    void spin(QFormLayout* form, const QString& key, const QString& caption, int min, int max, int& target);

    void buildGeneral();
    void buildOrderPages();
    void buildListPages();
    void buildFontsPage();
    void buildStaffPages();
    void buildDevicePages();
    void buildCreditCardsPage();
    void buildMoneyPages();

    void fontTargetChanged();
    void pickFont();
    void pickFillColor();
    void addTurnoverRow();
    void deleteTurnoverRow();
    void fillTurnoverGrid();

    TPrefs& m_prefs;
    TGlobals& m_globals;
    TBrenloMemIniFile& m_store;
    QString m_programPath;
    QTreeWidget* m_tree = nullptr;
    QStackedWidget* m_pages = nullptr;
    QPushButton* m_help = nullptr;
    QCheckBox* m_autostart = nullptr;

    // Fonts page: working copies, applied on OK.
    struct FontTarget
    {
        QString caption;
        std::optional<TFontSettings> TPrefs::*font;
        qint32 TPrefs::*fill; // null for targets without a fill colour
    };
    QList<FontTarget> m_fontTargets;
    QList<std::optional<TFontSettings>> m_fonts;
    QList<qint32> m_fills;
    QListWidget* m_fontList = nullptr;
    QLabel* m_sample = nullptr;
    QPushButton* m_fillButton = nullptr;

    QTableWidget* m_turnover = nullptr;

    // Each control registers how it is checked and how it is copied back on OK.
    QList<std::function<QString()>> m_checks;
    QList<std::function<void()>> m_stores;
};

} // namespace velmora
