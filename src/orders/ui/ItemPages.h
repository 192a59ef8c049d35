// The pages of the item window that edit the item's own columns: "General", "Custom" and
// "Recipe". Each shows an item record and reads its fields back into it.
#pragma once

#include "core/Db.h"
#include "core/Prompter.h"
#include "orders/ui/MenuWindowSettings.h"

#include <QHash>
#include <QVariantMap>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTextEdit;

namespace velmora {

class IconBox;

class ItemGeneralPage : public QWidget
{
    Q_OBJECT
public:
    ItemGeneralPage(Db& db, Prompter& prompter, const MenuWindowSettings& settings,
                    QWidget* parent = nullptr);

    // Fills the category and modifier category choices again.
    void reloadChoices();
    void showItem(const QVariantMap& item);
    // Reads the fields into item; false when a number field holds no number (the refusal is shown
    // and the field has the focus).
    bool readInto(QVariantMap& item);
    // Lower-case column -> caption, to name a field in a refusal.
    QHash<QString, QString> captions() const;
    bool nameIsEmpty() const;
    // Puts the focus on the field of the column.
    void focusColumn(const QString& column);
    QLineEdit* nameField() const { return m_fields.value(QStringLiteral("name")); }
    void setBarcode(const QString& barcode);

signals:
    void edited();

private:
    QLineEdit* lineField(const QString& column, int maxLengthFallback = 0);
    QCheckBox* flagBox(const QString& column, const QString& caption);

    Db& m_db;
    Prompter& m_prompter;
    MenuWindowSettings m_settings;
    bool m_showing = false;
    QHash<QString, QLineEdit*> m_fields;
    QHash<QString, QCheckBox*> m_flags;
    QHash<QString, QString> m_captions;
    QComboBox* m_status;
    QComboBox* m_category;
    QComboBox* m_modCategory;
    QComboBox* m_itemType;
    IconBox* m_icon;
};

class ItemCustomPage : public QWidget
{
    Q_OBJECT
public:
    ItemCustomPage(Db& db, const MenuWindowSettings& settings, QWidget* parent = nullptr);
    // False when no custom field is named: the page is not shown.
    bool hasFields() const { return !m_fields.isEmpty(); }
    void showItem(const QVariantMap& item);
    void readInto(QVariantMap& item) const;
    QHash<QString, QString> captions() const;

signals:
    void edited();

private:
    QHash<QString, QLineEdit*> m_fields;
    QHash<QString, QString> m_captions;
};

class ItemRecipePage : public QWidget
{
    Q_OBJECT
public:
    explicit ItemRecipePage(QWidget* parent = nullptr);
    void showItem(const QVariantMap& item);
    void readInto(QVariantMap& item) const;

signals:
    void edited();

private:
    QTextEdit* m_text;
    bool m_showing = false;
    bool m_touched = false;
};

} // namespace velmora
