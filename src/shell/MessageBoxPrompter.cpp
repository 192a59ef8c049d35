/*
 * Implements the Prompter calls with Qt's standard dialogs, all parented to parent(): message
 * boxes, text and number input, file choice and a progress dialog. Each message box is widened by
 * FitMessageBoxTitle so its title is not cut. The single progress dialog lives in m_progress from
 * progressStart, through progressStep, to progressEnd.
 */
#include "shell/MessageBoxPrompter.h"

#include "core/Translation.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>

namespace velmora {

namespace {
QString appTitle()
{
    // information and confirm use the application name as their window title.
    return QApplication::applicationName();
}

// A short text would make the box narrower than its title, which the title bar then cuts
// ("Reconcil...h Drawer"): the box is made wide enough for the title.
QMessageBox::StandardButton showBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                    const QString& text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, title, text, buttons, parent);
    FitMessageBoxTitle(box);
    return QMessageBox::StandardButton(box.exec());
}
} // namespace

void FitMessageBoxTitle(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    // A box whose layout is not a grid is left as it is.
    if (!grid) return;
    // The title bar's own buttons and margins take about as much again as a short title.
    const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + 160;
    // A zero-height spacer in a new last row, spanning every column, sets the minimum width. A
    // title 100 pixels wide, for example, gives a 260-pixel spacer.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0,
                  1, grid->columnCount());
}

void MessageBoxPrompter::error(const QString& text)
{
    // Errors carry the translated "Error" as their title rather than the application name.
    showBox(parent(), QMessageBox::Critical, Translate(30, QStringLiteral("Error")), text, QMessageBox::Ok);
}

void MessageBoxPrompter::errorWithCaption(const QString& caption, const QString& text)
{
    showBox(parent(), QMessageBox::Warning, caption, text, QMessageBox::Ok);
}

void MessageBoxPrompter::information(const QString& text)
{
    showBox(parent(), QMessageBox::Information, appTitle(), text, QMessageBox::Ok);
}

bool MessageBoxPrompter::confirm(const QString& text)
{
    return showBox(parent(), QMessageBox::Information, appTitle(), text,
                   QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool MessageBoxPrompter::yesNo(const QString& title, const QString& text)
{
    return showBox(parent(), QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

bool MessageBoxPrompter::yesNoDontShow(const QString& title, const QString& text, bool& dontShowAgain)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent());
    auto* check = new QCheckBox(Translate(31, QStringLiteral("Don't show this message again")));
    // The box starts checked, and dontShowAgain receives its state whatever the answer, even after
    // No.
    check->setChecked(true);
    // setCheckBox gives ownership to the box, so the check box still exists when it is read after
    // exec.
    box.setCheckBox(check);
    FitMessageBoxTitle(box);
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
    // Cancel gives nullopt, while OK with an empty field gives an empty string.
    if (!ok) return std::nullopt;
    return t;
}

std::optional<double> MessageBoxPrompter::askNumber(const QString& title, const QString& label,
                                                    double initial, double min, double max, int decimals)
{
    bool ok = false;
    // The dialog keeps the value between min and max, with the given number of decimals.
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
    // Deletes any progress dialog left from an earlier start before creating the new one.
    m_progress = new QProgressDialog(text, Translate(32, QStringLiteral("Cancel")), 0, maximum, parent());
    m_progress->setWindowModality(Qt::WindowModal);
    // The dialog appears only after 300 ms, so short work shows none.
    m_progress->setMinimumDuration(300);
}

bool MessageBoxPrompter::progressStep(int value)
{
    // Without a started progress dialog, every step reports that the work should go on.
    if (!m_progress) return true;
    m_progress->setValue(value);
    // Processing events lets the dialog repaint and notice a click on Cancel.
    QApplication::processEvents();
    return !m_progress->wasCanceled();
}

void MessageBoxPrompter::progressEnd()
{
    delete m_progress;
}

} // namespace velmora
