// The login's database field: the connection descriptor "database;host;port;user;password"
// typed as one text, shown with its password part masked. Every character keeps its place,
// so typing, deleting and pasting anywhere edit the descriptor as if it were shown in full.
#pragma once

#include <QLineEdit>

namespace velmora {

class DescriptorEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit DescriptorEdit(QWidget* parent = nullptr);

    QString descriptor() const { return m_descriptor; }
    void setDescriptor(const QString& descriptor);

    // The descriptor as the field shows it: each character of the password part masked.
    static QString Masked(const QString& descriptor);

private:
    void edited(const QString& shown);
    QString m_descriptor;
    QString m_shown;
};

} // namespace velmora
