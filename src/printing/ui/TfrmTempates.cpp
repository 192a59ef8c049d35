#include "printing/ui/TfrmTempates.h"

#include "core/GuardDb.h"
#include "core/Prompter.h"
#include "core/Translation.h"
#include "core/ui/FormGuides.h"
#include "printing/ui/DocumentRender.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace velmora {

TfrmTempates::TfrmTempates(Db db, QWidget* parent)
    : QWidget(parent), m_db(std::move(db)), m_list(new QListWidget(this)), m_type(new QComboBox(this)),
      m_name(new QLineEdit(this)), m_body(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("frmTempates"));
    setWindowTitle(Translate(1480, QStringLiteral("Templates")));
    m_list->setObjectName(QStringLiteral("lstTemplates"));
    m_type->setObjectName(QStringLiteral("cmbType"));
    m_name->setObjectName(QStringLiteral("edtName"));
    m_body->setObjectName(QStringLiteral("memBody"));
    m_type->addItems(TemplateTypeNames());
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

    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_loading) return;
        storeEdits();
        showRow(row);
    });
    GuardDb([&] { ApplyColumnLength(m_db, QStringLiteral("Template"), QStringLiteral("name"), m_name); });
    // Escape puts back the template as it was last stored.
    CancelOnEscape(this, [this] { showRow(m_current); });
    reload(0);
}

void TfrmTempates::reload(int selectId)
{
    m_loading = true;
    m_rows = ListTemplates(m_db);
    m_list->clear();
    int select = m_rows.isEmpty() ? -1 : 0;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        m_list->addItem(m_rows[i].name);
        if (m_rows[i].id == selectId) select = int(i);
    }
    m_list->setCurrentRow(select);
    m_loading = false;
    showRow(select);
}

void TfrmTempates::showRow(int index)
{
    m_current = index;
    const bool has = index >= 0 && index < m_rows.size();
    const TemplateRow row = has ? m_rows[index] : TemplateRow();
    m_type->setCurrentIndex(int(row.type));
    m_name->setText(row.name);
    m_body->setPlainText(row.body);
    for (QWidget* w : std::initializer_list<QWidget*>{m_type, m_name, m_body})
        w->setEnabled(has);
}

void TfrmTempates::storeEdits()
{
    if (m_current < 0 || m_current >= m_rows.size()) return;
    TemplateRow& row = m_rows[m_current];
    const TemplateRow edited{row.id, m_name->text(), m_body->toPlainText(),
                             TemplateType(m_type->currentIndex())};
    if (edited.name == row.name && edited.body == row.body && edited.type == row.type) return;
    row = edited;
    UpdateTemplate(m_db, row);
    m_loading = true;
    m_list->item(m_current)->setText(row.name);
    m_loading = false;
}

void TfrmTempates::save()
{
    GuardDb([&] { storeEdits(); });
}

void TfrmTempates::newTemplate()
{
    GuardDb([&] {
        storeEdits();
        TemplateRow row;
        row.name = Translate(1488, QStringLiteral("New template"));
        row.type = m_current >= 0 ? TemplateType(m_type->currentIndex()) : TemplateType::Invoice;
        reload(InsertTemplate(m_db, row));
    });
}

void TfrmTempates::deleteTemplate()
{
    if (m_current < 0 || m_current >= m_rows.size()) return;
    if (!AppPrompter().yesNo(
            windowTitle(), Translate(1489, QStringLiteral("Are you sure you want to delete this template?"))))
        return;
    GuardDb([&] {
        DeleteTemplate(m_db, m_rows[m_current].id);
        m_current = -1;
        reload(0);
    });
}

void TfrmTempates::preview()
{
    if (m_current < 0) return;
    m_viewer(this, m_name->text(), m_body->toPlainText());
}

void TfrmTempates::closeEvent(QCloseEvent* event)
{
    save();
    event->accept();
}

void TfrmTempates::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous()) save();
    QWidget::hideEvent(event);
}

} // namespace velmora
