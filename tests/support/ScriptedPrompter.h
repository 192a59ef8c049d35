// A Prompter for tests: answers from a queue, records every text shown, and fails the running
// test when a question comes that no answer was queued for.
#pragma once

#include "core/Prompter.h"

#include <QList>
#include <QStringList>
#include <QVariant>

namespace velmora::test {

class ScriptedPrompter : public Prompter
{
public:
    enum class Kind { Confirm, YesNo, YesNoDontShow, Text, Number, OpenFile, SaveFile };

    ScriptedPrompter();           // installs itself as the process prompter
    ~ScriptedPrompter() override; // restores the silent one

    // Queue answers in the order the questions will come.
    ScriptedPrompter& answerConfirm(bool ok);
    ScriptedPrompter& answerYesNo(bool yes);
    ScriptedPrompter& answerYesNoDontShow(bool yes, bool dontShowAgain);
    ScriptedPrompter& answerText(const std::optional<QString>& text);
    ScriptedPrompter& answerNumber(const std::optional<double>& value);
    ScriptedPrompter& answerOpenFile(const QString& path);
    ScriptedPrompter& answerSaveFile(const QString& path);
    // Stop a progress run at this step (progressStep returns false from then on).
    void cancelProgressAt(int value) { m_cancelAt = value; }

    QStringList shown;  // every text shown, in order (errors, information and questions)
    QStringList errors; // the texts shown as error boxes
    QStringList titles; // the titles of Yes/No questions, entry dialogs and captioned errors
    int pendingAnswers() const { return int(m_queue.size()); }

    void error(const QString& text) override;
    void errorWithCaption(const QString& caption, const QString& text) override; // caption goes to titles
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
    struct Answer
    {
        Kind kind;
        QVariant value;
        bool extra = false;
    };
    Answer take(Kind kind, const QString& text);
    QList<Answer> m_queue;
    int m_cancelAt = -1;
};

} // namespace velmora::test
