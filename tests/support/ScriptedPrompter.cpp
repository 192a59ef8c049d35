/*
 * Answers a test's prompts from a first-in, first-out queue: each answer call appends an entry,
 * and each question pulls the head through take, which checks that the kind matches. Every text
 * passed in is appended to shown, and titles are gathered separately. Construction installs this
 * object as the application prompter and destruction uninstalls it, failing the test if answers
 * remain.
 */
#include "support/ScriptedPrompter.h"

#include <QTest>

namespace velmora::test {

namespace {
// Gives the kind's name for failure messages; the trailing return covers a value outside the enum.
const char* kindName(ScriptedPrompter::Kind k)
{
    switch (k) {
    case ScriptedPrompter::Kind::Confirm:
        return "confirm";
    case ScriptedPrompter::Kind::YesNo:
        return "yesNo";
    case ScriptedPrompter::Kind::YesNoDontShow:
        return "yesNoDontShow";
    case ScriptedPrompter::Kind::Text:
        return "text";
    case ScriptedPrompter::Kind::Number:
        return "number";
    case ScriptedPrompter::Kind::OpenFile:
        return "openFile";
    case ScriptedPrompter::Kind::SaveFile:
        return "saveFile";
    }
    return "?";
}
} // namespace

ScriptedPrompter::ScriptedPrompter()
{
    SetAppPrompter(this);
}
ScriptedPrompter::~ScriptedPrompter()
{
    SetAppPrompter(nullptr);
    // An answer queued for a question that never came means the test expected a question the
    // code no longer asks.
    if (!m_queue.isEmpty() && QTest::currentTestFunction() && !QTest::currentTestFailed()) {
        // Lists the kinds left in queue order, e.g. "Answers queued but never asked: yesNo text".
        QByteArray msg = "Answers queued but never asked:";
        for (const Answer& a : m_queue)
            msg += QByteArray(" ") + kindName(a.kind);
        QTest::qFail(msg.constData(), __FILE__, __LINE__);
    }
}

// Each answer call returns the prompter so calls chain:
// p.answerYesNo(true).answerText(QString("x")).
ScriptedPrompter& ScriptedPrompter::answerConfirm(bool ok)
{
    m_queue << Answer{Kind::Confirm, ok};
    return *this;
}
ScriptedPrompter& ScriptedPrompter::answerYesNo(bool yes)
{
    m_queue << Answer{Kind::YesNo, yes};
    return *this;
}
ScriptedPrompter& ScriptedPrompter::answerYesNoDontShow(bool yes, bool dontShow)
{
    m_queue << Answer{Kind::YesNoDontShow, yes, dontShow};
    return *this;
}
ScriptedPrompter& ScriptedPrompter::answerText(const std::optional<QString>& t)
{
    // An empty optional is stored as a null QVariant, which askText hands back as nullopt.
    m_queue << Answer{Kind::Text, t ? QVariant(*t) : QVariant()};
    return *this;
}
ScriptedPrompter& ScriptedPrompter::answerNumber(const std::optional<double>& v)
{
    m_queue << Answer{Kind::Number, v ? QVariant(*v) : QVariant()};
    return *this;
}
ScriptedPrompter& ScriptedPrompter::answerOpenFile(const QString& p)
{
    m_queue << Answer{Kind::OpenFile, p};
    return *this;
}
ScriptedPrompter& ScriptedPrompter::answerSaveFile(const QString& p)
{
    m_queue << Answer{Kind::SaveFile, p};
    return *this;
}

ScriptedPrompter::Answer ScriptedPrompter::take(Kind kind, const QString& text)
{
    shown << text;
    // The text is recorded before the check, so shown also holds unexpected questions. A head of
    // the wrong kind is not consumed and stays queued.
    if (m_queue.isEmpty() || m_queue.first().kind != kind) {
        const QByteArray msg = QByteArray("Unexpected question (") + kindName(kind) + "): " + text.toUtf8();
        QTest::qFail(msg.constData(), __FILE__, __LINE__);
        // After the failure is reported, the caller gets a null value: false, nullopt or an empty
        // path.
        return Answer{kind, QVariant()};
    }
    return m_queue.takeFirst();
}

void ScriptedPrompter::error(const QString& text)
{
    shown << text;
    errors << text;
}
// Records the caption, then goes through error so the text lands in both shown and errors.
void ScriptedPrompter::errorWithCaption(const QString& caption, const QString& text)
{
    titles << caption;
    error(text);
}
void ScriptedPrompter::information(const QString& text)
{
    shown << text;
}
bool ScriptedPrompter::confirm(const QString& text)
{
    return take(Kind::Confirm, text).value.toBool();
}
bool ScriptedPrompter::yesNo(const QString& title, const QString& text)
{
    titles << title;
    return take(Kind::YesNo, text).value.toBool();
}
bool ScriptedPrompter::yesNoDontShow(const QString& title, const QString& text, bool& dontShowAgain)
{
    titles << title;
    const Answer a = take(Kind::YesNoDontShow, text);
    // extra stays false for every kind but YesNoDontShow, including the answer made up for an
    // unexpected question.
    dontShowAgain = a.extra;
    return a.value.toBool();
}
std::optional<QString> ScriptedPrompter::askText(const QString& title, const QString& label, const QString&,
                                                 bool)
{
    titles << title;
    const Answer a = take(Kind::Text, label);
    if (a.value.isNull()) return std::nullopt;
    return a.value.toString();
}
std::optional<double> ScriptedPrompter::askNumber(const QString& title, const QString& label, double, double,
                                                  double, int)
{
    titles << title;
    const Answer a = take(Kind::Number, label);
    if (a.value.isNull()) return std::nullopt;
    return a.value.toDouble();
}
// The file choosers add nothing to titles; their title is the text recorded in shown.
QString ScriptedPrompter::chooseOpenFile(const QString& title, const QString&, const QString&)
{
    return take(Kind::OpenFile, title).value.toString();
}
QString ScriptedPrompter::chooseSaveFile(const QString& title, const QString&, const QString&)
{
    return take(Kind::SaveFile, title).value.toString();
}
void ScriptedPrompter::progressStart(const QString& text, int)
{
    shown << text;
}
// With no cancel set (-1) every step continues; after cancelProgressAt(5), steps below 5 return
// true and 5 onward false.
bool ScriptedPrompter::progressStep(int value)
{
    return m_cancelAt < 0 || value < m_cancelAt;
}
void ScriptedPrompter::progressEnd() {}

} // namespace velmora::test
