#include "security/ui/DescriptorEdit.h"

namespace velmora {

namespace {
constexpr QChar kMask(0x25CF); // a black circle, as password fields show
constexpr int kPasswordField = 4;
} // namespace

DescriptorEdit::DescriptorEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &DescriptorEdit::edited);
}

QString DescriptorEdit::Masked(const QString& descriptor)
{
    QString shown = descriptor;
    int field = 0;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (field >= kPasswordField)
            shown[i] = kMask;
        else if (shown.at(i) == QLatin1Char(';'))
            ++field;
    }
    return shown;
}

void DescriptorEdit::setDescriptor(const QString& descriptor)
{
    m_descriptor = descriptor;
    m_shown = Masked(descriptor);
    setText(m_shown);
}

void DescriptorEdit::edited(const QString& shown)
{
    // The shown text and the descriptor have the same length and the same characters outside
    // the password. An edit replaced old[from, to) by what now stands before the cursor:
    // the text after the cursor is the old text's end, the text before the edit its start.
    const qsizetype oldSize = m_shown.size(), newSize = shown.size();
    const qsizetype cursor = qBound(qsizetype(0), qsizetype(cursorPosition()), newSize);
    const qsizetype to = oldSize - (newSize - cursor);
    qsizetype from = 0;
    const qsizetype limit = qMax<qsizetype>(0, qMin(cursor, to));
    while (from < limit && m_shown.at(from) == shown.at(from))
        ++from;
    const QString inserted = shown.mid(from, cursor - from);
    // Not an edit at the cursor, or masked text coming back (an undo): keep what was there.
    if (to < from || inserted.contains(kMask)) return setDescriptor(m_descriptor);
    m_descriptor = m_descriptor.left(from) + inserted + m_descriptor.mid(to);
    m_shown = Masked(m_descriptor);
    if (m_shown != shown) {
        setText(m_shown);
        setCursorPosition(int(cursor));
    }
}

} // namespace velmora
