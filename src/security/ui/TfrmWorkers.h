// The workers window: the list of workers and a detail panel for the current one.
#pragma once

#include "core/Db.h"
#include "core/ui/RowTableModel.h"
#include "security/DeviceListeners.h"

#include <QHash>
#include <QVariantMap>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace velmora {

class TfrmWorkers : public QWidget
{
    Q_OBJECT
public:
    // barcodeCards / swipeCards: store scanned employee cards into the current worker.
    TfrmWorkers(Db& db, bool barcodeCards, bool swipeCards, QWidget* parent = nullptr);

    void reload(int selectWorkerId = 0);
    bool editing() const { return m_editing; }
    // Writes a pending edit; false when it was refused (the edit stays).
    bool save();
    void cancel();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void rowChanged();
    void setEditing(bool on);
    void showRow(const QVariantMap& row);
    QVariantMap readRow() const;
    void add();
    void remove();
    // What the worker logged in now may see and change, decided again at every show and edit.
    void applyGrantRules();
    void import();
    void barcodeScanned(const QString& text);
    void cardSwiped(const CardTracks& card);
    int currentWorkerId() const;

    Db& m_db;
    bool m_barcodeCards;
    bool m_swipeCards;
    RowTableModel<QVariantMap>* m_model; // the workers as LoadWorkers gives them
    QVariantMap m_current;               // the row the panel edits
    bool m_editing = false;
    QTableView* m_grid;
    QHash<QString, QLineEdit*> m_text; // column -> field
    QLineEdit* m_password;
    QPlainTextEdit* m_note;
    QComboBox* m_state;
    QComboBox* m_country;
    QComboBox* m_role;
    QLabel* m_roleLabel;
    QHash<QString, QCheckBox*> m_flags; // column -> box
    QPushButton* m_add;
    QPushButton* m_edit;
    QPushButton* m_save;
    QPushButton* m_cancel;
    QPushButton* m_delete;
    QPushButton* m_import;
    ScopedDeviceListener m_barcodeRoute;
    ScopedDeviceListener m_cardRoute;
};

} // namespace velmora
