// "Choose Modifiers for selected menu item": the offered modifiers on the left, the line's on
// the right; every add and delete is written at once.
#pragma once

#include <QDialog>

class QLineEdit;
class QTableWidget;

namespace velmora {

class ModifierSession;

class TfrmChooseModifiers : public QDialog
{
    Q_OBJECT
public:
    TfrmChooseModifiers(ModifierSession& session, bool barcodeField, QWidget* parent = nullptr);

    void addSelected();
    void deleteSelected();

private:
    void showChosen();
    void barcodeEntered();

    ModifierSession& m_session;
    QTableWidget* m_available;
    QTableWidget* m_chosen;
    QLineEdit* m_barcode = nullptr;
};

} // namespace velmora
