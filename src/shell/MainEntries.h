// The program's menu entries: where each stands, its caption, shortcut and who sees it. The
// main window takes an entry's place and rule from here when the program wires its action.
#pragma once

#include "shell/TfrmMain.h"

#include <QKeySequence>
#include <QList>
#include <QString>

namespace velmora {

struct MainEntryDef
{
    MainMenu menu;
    QString objectName;
    int textNumber = 0;
    QString caption;
    EntryRule rule;
    QKeySequence shortcut;
    bool toolbar = false;
};

// In menu order.
const QList<MainEntryDef>& MainEntryTable();
// nullptr when the table has no such entry.
const MainEntryDef* FindMainEntry(const QString& objectName);

} // namespace velmora
