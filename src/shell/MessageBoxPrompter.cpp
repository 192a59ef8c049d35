#include "shell/MessageBoxPrompter.h"

#include "core/Translation.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>

namespace velmora {

namespace {
QString appTitle()
{
    return QApplication::applicationName();
}
} // namespace

void MessageBoxPrompter::error(const QString& text)
{
    QMessageBox::critical(parent(), Translate(30, QStringLiteral("Error")), text);
}

void MessageBoxPrompter::errorWithCaption(const QString& caption, const QString& text)
{
    QMessageBox::warning(parent(), caption, text);
}

void MessageBoxPrompter::information(const QString& text)
{
    QMessageBox::information(parent(), appTitle(), text);
}

bool MessageBoxPrompter::confirm(const QString& text)
{
    return QMessageBox::information(parent(), appTitle(), text, QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
}

bool MessageBoxPrompter::yesNo(const QString& title, const QString& text)
{
    return QMessageBox::question(parent(), title, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

bool MessageBoxPrompter::yesNoDontShow(const QString& title, const QString& text, bool& dontShowAgain)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent());
    auto* check = new QCheckBox(Translate(31, QStringLiteral("Don't show this message again")));
    check->setChecked(true);
    box.setCheckBox(check);
    const bool yes = box.exec() == QMessageBox::Yes;
    dontShowAgain = check->isChecked();
    return yes;
}

std::optional<QString> MessageBoxPrompter::askText(const QString& title, const QString& label,
                                                   const QString& initial, bool password)
{
    bool ok = false;
    const QString t = QInputDialog::getText(parent(), title, label,
                                            password ? QLineEdit::Password : QLineEdit::Normal, initial, &ok);
    if (!ok) return std::nullopt;
    return t;
}

std::optional<double> MessageBoxPrompter::askNumber(const QString& title, const QString& label,
                                                    double initial, double min, double max, int decimals)
{
    bool ok = false;
    const double v = QInputDialog::getDouble(parent(), title, label, initial, min, max, decimals, &ok);
    if (!ok) return std::nullopt;
    return v;
}

QString MessageBoxPrompter::chooseOpenFile(const QString& title, const QString& filter, const QString& dir)
{
    return QFileDialog::getOpenFileName(parent(), title, dir, filter);
}

QString MessageBoxPrompter::chooseSaveFile(const QString& title, const QString& filter, const QString& dir)
{
    return QFileDialog::getSaveFileName(parent(), title, dir, filter);
}

void MessageBoxPrompter::progressStart(const QString& text, int maximum)
{
    delete m_progress;
    m_progress = new QProgressDialog(text, Translate(32, QStringLiteral("Cancel")), 0, maximum, parent());
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setMinimumDuration(300);
}

bool MessageBoxPrompter::progressStep(int value)
{
    if (!m_progress) return true;
    m_progress->setValue(value);
    QApplication::processEvents();
    return !m_progress->wasCanceled();
}

void MessageBoxPrompter::progressEnd()
{
    delete m_progress;
}

} // namespace velmora
