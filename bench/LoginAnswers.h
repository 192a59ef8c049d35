// Answers the welcome and login windows of the program as a worker would: user admin, password
// admin, the given database. Shared by the programs that drive the whole program (the start-up
// benchmark and the tour).
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace velmora::drive {

// True when window was the welcome or the login window (and is being answered).
inline bool AnswerLoginWindows(QWidget* window, const QString& database)
{
    if (window->objectName() == QLatin1String("frmWelcome")) {
        QTimer::singleShot(0, static_cast<QDialog*>(window), &QDialog::accept);
        return true;
    }
    if (window->objectName() != QLatin1String("frmLogin")) return false;
    // As typed: a field that keeps more than its shown text (the database descriptor) follows its
    // edits.
    const auto set = [window](const char* name, const QString& text) {
        if (auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(name))) {
            edit->setText(text);
            Q_EMIT edit->textEdited(text);
        }
    };
    set("edUserName", QStringLiteral("admin"));
    set("edPassword", QStringLiteral("admin"));
    set("edDatabase", database);
    if (auto* ok = window->findChild<QPushButton*>(QStringLiteral("btOK")))
        QTimer::singleShot(0, ok, &QPushButton::click);
    return true;
}

} // namespace velmora::drive
