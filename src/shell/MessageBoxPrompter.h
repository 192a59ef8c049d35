// The Prompter of the running program: message boxes, input dialogs, file dialogs, progress.
#pragma once

#include "core/Prompter.h"

#include <QPointer>

class QMessageBox;
class QProgressDialog;
class QWidget;

namespace velmora {

// Widens a box so that the title bar shows its whole title.
void FitMessageBoxTitle(QMessageBox& box);

class MessageBoxPrompter : public Prompter
{
public:
    // Boxes are parented to the window the getter returns (the main window once it exists).
    void setParentGetter(std::function<QWidget*()> g) { m_parent = std::move(g); }

    void error(const QString& text) override;
    void errorWithCaption(const QString& caption, const QString& text) override;
    void information(const QString& text) override;
    bool confirm(const QString& text) override;
    bool yesNo(const QString& title, const QString& text) override;
    bool yesNoDontShow(const QString& title, const QString& text, bool& dontShowAgain) override;
    std::optional<QString> askText(const QString& title, const QString& label, const QString& initial,
                                   bool password) override;
    std::optional<double> askNumber(const QString& title, const QString& label, double initial, double min,
                                    double max, int decimals) override;
    QString chooseOpenFile(const QString& title, const QString& filter, const QString& dir) override;
    QString chooseSaveFile(const QString& title, const QString& filter, const QString& dir) override;
    void progressStart(const QString& text, int maximum) override;
    bool progressStep(int value) override;
    void progressEnd() override;

private:
    QWidget* parent() const { return m_parent ? m_parent() : nullptr; }
    std::function<QWidget*()> m_parent;
    QPointer<QProgressDialog> m_progress;
};

} // namespace velmora
