/*
 * Edits templates: a list of names on the left, and type, name and body fields on the right for
 * the row in m_current. Edits stay in the widgets until storeEdits writes them. That happens on
 * Save, before moving to another row, before a new template is created, and when the window is
 * closed or hidden by the program. Database calls run inside GuardDb, so a failure leaves the
 * screen as it was. Preview hands the unsaved name and body to a document viewer.
 */
#include "printing/ui/TfrmTempates.h"

#include "core/GuardDb.h"
#include "core/Prompter.h"
#include "core/Translation.h"
#include "core/ui/FormGuides.h"
#include "core/ui/SavedNotice.h"
#include "printing/ui/DocumentRender.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

namespace velmora {

TfrmTempates::TfrmTempates(Db db, QWidget* parent)
    : QWidget(parent), m_db(std::move(db)),
      m_model(new RowTableModel<TemplateRow>(
          {{Translate(1482, QStringLiteral("Name")), [](const TemplateRow& r) { return QVariant(r.name); }}},
          this)),
      m_list(ReadOnlyView("lstTemplates", m_model, this)), m_type(new QComboBox(this)),
      m_name(new QLineEdit(this)), m_body(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("frmTempates"));
    setWindowTitle(Translate(1480, QStringLiteral("Templates")));
    // A plain list of the names.
    m_list->horizontalHeader()->hide();
    m_type->setObjectName(QStringLiteral("cmbType"));
    m_name->setObjectName(QStringLiteral("edtName"));
    m_body->setObjectName(QStringLiteral("memBody"));
    m_type->addItems(TemplateTypeNames());
    // The viewer gets the text as typed, so a template can be previewed before it is saved.
    m_viewer = [](QWidget* parent, const QString& title, const QString& body) {
        ShowDocumentPreview(parent, title, body, {});
    };

    auto* fields = new QFormLayout;
    fields->addRow(Translate(1481, QStringLiteral("Type")), m_type);
    fields->addRow(Translate(1482, QStringLiteral("Name")), m_name);
    fields->addRow(Translate(1483, QStringLiteral("Body")), m_body);
    auto* buttons = new QHBoxLayout;
    auto addButton = [&](const char* name, const QString& text, void (TfrmTempates::*slot)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    addButton("btnNew", Translate(1484, QStringLiteral("New")), &TfrmTempates::newTemplate);
    addButton("btnSave", Translate(1485, QStringLiteral("Save")), &TfrmTempates::save);
    addButton("btnDelete", Translate(1486, QStringLiteral("Delete")), &TfrmTempates::deleteTemplate);
    addButton("btnPreview", Translate(1487, QStringLiteral("Preview")), &TfrmTempates::preview);
    buttons->addStretch();
    auto* right = new QVBoxLayout;
    right->addLayout(fields);
    right->addLayout(buttons);
    auto* main = new QHBoxLayout(this);
    main->addWidget(m_list, 1);
    main->addLayout(right, 3);

    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmTempates::rowChanged);
    GuardDb([&] { ApplyColumnLength(m_db, QStringLiteral("Template"), QStringLiteral("name"), m_name); });
    // Escape puts back the template as it was last stored.
    CancelOnEscape(this, [this] { showRow(m_current); });
    reload(0);
}

void TfrmTempates::reload(int selectId)
{
    m_model->setRows(ListTemplates(m_db));
    // selectId 0, or an id no longer listed, selects the first row; an empty list selects none.
    int select = m_model->rowCount() > 0 ? 0 : -1;
    for (int i = 0; i < m_model->rowCount(); ++i)
        if (m_model->row(i).id == selectId) select = i;
    showRow(select);
    m_list->setCurrentIndex(m_model->hasRow(select) ? m_model->index(select, 0) : QModelIndex());
}

void TfrmTempates::rowChanged(const QModelIndex& current)
{
    // Reselecting the current row, including the restore below and the selection made by reload,
    // returns here.
    if (current.row() == m_current) return;
    // A template that could not be written stays on screen with its edits.
    if (!GuardDb([&] { storeEdits(); })) {
        m_list->setCurrentIndex(m_model->index(m_current, 0));
        return;
    }
    showRow(current.row());
}

void TfrmTempates::showRow(int index)
{
    m_current = index;
    const bool has = m_model->hasRow(index);
    const TemplateRow row = has ? m_model->row(index) : TemplateRow();
    // The combo index is the TemplateType value, as storeEdits casts it back; with no row, a
    // default row supplies the values and the fields are disabled.
    m_type->setCurrentIndex(int(row.type));
    m_name->setText(row.name);
    m_body->setPlainText(row.body);
    for (QWidget* w : std::initializer_list<QWidget*>{m_type, m_name, m_body})
        w->setEnabled(has);
}

void TfrmTempates::storeEdits()
{
    if (!m_model->hasRow(m_current)) return;
    const TemplateRow& row = m_model->row(m_current);
    const TemplateRow edited{row.id, m_name->text(), m_body->toPlainText(),
                             TemplateType(m_type->currentIndex())};
    // An unchanged row causes no write, so moving through the list does not touch the database.
    if (edited.name == row.name && edited.body == row.body && edited.type == row.type) return;
    UpdateTemplate(m_db, edited);
    // The model is updated only after the write succeeds, so Escape then restores the version that
    // was stored.
    m_model->update(m_current, [&](TemplateRow& r) { r = edited; });
}

void TfrmTempates::save()
{
    if (GuardDb([&] { storeEdits(); })) AnnounceSaved(this);
}

void TfrmTempates::newTemplate()
{
    GuardDb([&] {
        storeEdits();
        TemplateRow row;
        row.name = Translate(1488, QStringLiteral("New template"));
        // A new template takes the type shown in the combo, or Invoice when no row is shown.
        row.type = m_current >= 0 ? TemplateType(m_type->currentIndex()) : TemplateType::Invoice;
        // Pending edits were stored first because reload replaces the rows; the returned id
        // selects the new template.
        reload(InsertTemplate(m_db, row));
    });
}

void TfrmTempates::deleteTemplate()
{
    if (!m_model->hasRow(m_current)) return;
    if (!AppPrompter().yesNo(
            windowTitle(), Translate(1489, QStringLiteral("Are you sure you want to delete this template?"))))
        return;
    GuardDb([&] {
        DeleteTemplate(m_db, m_model->row(m_current).id);
        // Resetting m_current means that, should the reload fail, storeEdits no longer tries to
        // update the deleted row.
        m_current = -1;
        reload(0);
    });
}

void TfrmTempates::preview()
{
    // With no row shown there is nothing to preview.
    if (m_current < 0) return;
    m_viewer(this, m_name->text(), m_body->toPlainText());
}

void TfrmTempates::closeEvent(QCloseEvent* event)
{
    // Closing writes pending edits, and the close goes ahead even when that write fails.
    save();
    event->accept();
}

void TfrmTempates::hideEvent(QHideEvent* event)
{
    // Only hides the program makes, not ones the window system reports, write the edits.
    if (!event->spontaneous()) save();
    QWidget::hideEvent(event);
}

} // namespace velmora
