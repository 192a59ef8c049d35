// Every question the logic asks the user goes through a Prompter. The shell shows message
// boxes; tests answer from a script.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace velmora {

class Prompter
{
public:
    virtual ~Prompter() = default;

    virtual void error(const QString& text) = 0;
    // An error box with a caption of its own (the plain one is captioned "Error").
    virtual void errorWithCaption(const QString& /*caption*/, const QString& text) { error(text); }
    virtual void information(const QString& text) = 0;
    // Information with OK and Cancel; true for OK.
    virtual bool confirm(const QString& text) = 0;
    virtual bool yesNo(const QString& title, const QString& text) = 0;
    // Yes/No with a "don't show again" box that starts ticked; dontShowAgain receives its state.
    virtual bool yesNoDontShow(const QString& title, const QString& text, bool& dontShowAgain) = 0;
    virtual std::optional<QString> askText(const QString& title, const QString& label,
                                           const QString& initial = {}, bool password = false) = 0;
    virtual std::optional<double> askNumber(const QString& title, const QString& label, double initial,
                                            double min, double max, int decimals) = 0;
    // An empty result means the user cancelled.
    virtual QString chooseOpenFile(const QString& title, const QString& filter, const QString& dir = {}) = 0;
    virtual QString chooseSaveFile(const QString& title, const QString& filter, const QString& dir = {}) = 0;

    // Progress of long work; progressStep returns false when the user asked to stop.
    virtual void progressStart(const QString& text, int maximum) = 0;
    virtual bool progressStep(int value) = 0;
    virtual void progressEnd() = 0;
};

// The prompter of the process (set by the shell at start, by tests per test).
Prompter& AppPrompter();
void SetAppPrompter(Prompter* prompter);

// Shows nothing and answers every question with "no"/"cancel": for tools without a user.
class SilentPrompter : public Prompter
{
public:
    QStringList shown;
    void error(const QString& t) override { shown << t; }
    void information(const QString& t) override { shown << t; }
    bool confirm(const QString& t) override
    {
        shown << t;
        return false;
    }
    bool yesNo(const QString&, const QString& t) override
    {
        shown << t;
        return false;
    }
    bool yesNoDontShow(const QString&, const QString& t, bool&) override
    {
        shown << t;
        return false;
    }
    std::optional<QString> askText(const QString&, const QString&, const QString&, bool) override
    {
        return {};
    }
    std::optional<double> askNumber(const QString&, const QString&, double, double, double, int) override
    {
        return {};
    }
    QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
    void progressStart(const QString&, int) override {}
    bool progressStep(int) override { return true; }
    void progressEnd() override {}
};

} // namespace velmora
