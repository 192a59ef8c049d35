// "Templates": the invoice, quote, client form and Z-out templates of the template table.
// Edits of the shown template are written when another is chosen, on Save, New and when the
// window is left (closed or hidden).
#pragma once

#include "core/Db.h"
#include "core/ui/RowTableModel.h"
#include "printing/TemplateStore.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace velmora {

class TfrmTempates : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmTempates(Db db = Db(), QWidget* parent = nullptr);

    // Shows a body as it is (the report viewer); tests replace it.
    using Viewer = std::function<void(QWidget* parent, const QString& title, const QString& body)>;
    void setViewer(Viewer viewer) { m_viewer = std::move(viewer); }

    void newTemplate();
    void save();
    void deleteTemplate();
    void preview();

protected:
    void closeEvent(QCloseEvent* event) override;
    // In the main window's work area the window is hidden, not closed, when another window
    // is shown or the program ends: edits are written then too.
    void hideEvent(QHideEvent* event) override;

private:
    void reload(int selectId);
    void rowChanged(const QModelIndex& current);
    void showRow(int index);
    void storeEdits();

    Db m_db;
    RowTableModel<TemplateRow>* m_model;
    int m_current = -1; // the row the fields show
    Viewer m_viewer;
    QTableView* m_list;
    QComboBox* m_type;
    QLineEdit* m_name;
    QPlainTextEdit* m_body;
};

} // namespace velmora
