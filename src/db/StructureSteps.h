// Structure this program adds to a version-90 database without changing its version: other
// copies of the program at 90 share the database, so every step only adds (a column, an index,
// a unique key, a small table with its generator and trigger), is looked up by name in the
// system tables first and runs only where its object is missing. The steps run after the
// upgrade reached 90: when a database is created and at every login.
//
// To add structure, append a step to the list in StructureSteps.cpp; never change or remove a
// step that has shipped, and never make reading older rows depend on what a step adds.
#pragma once

#include "core/Db.h"

#include <QList>
#include <QString>
#include <functional>

namespace velmora {

class Prompter;

// Where a step's object is looked up.
enum class StructureKind {
    Table,     // RDB$RELATIONS by table
    Column,    // RDB$RELATION_FIELDS by table and name
    Index,     // RDB$INDICES by name (a unique key's index too)
    Generator, // RDB$GENERATORS by name
    Trigger,   // RDB$TRIGGERS by name
};

struct StructureStep
{
    StructureKind kind;
    QString table; // upper case, as the system tables hold it
    QString name;  // upper case; empty for a table step
    // A script (statements ended by ";", "SET TERM" honoured) that creates the object.
    QString sql;
    // Work that runs once, right after the script created the object (filling what it derives).
    std::function<void(Db&)> then = {};
};

// The steps of this program, in the order they run.
const QList<StructureStep>& StructureSteps();

// Whether the step's object is in the database.
bool StructurePresent(const Db& db, const StructureStep& step);

// Runs every step whose object is missing, in order. A failing step does not stop the others:
// its message is collected (each preceded by a line feed, as the upgrader collects script
// errors) and returned; empty when all went through. A step that failed because another
// workstation created the same object at the same moment is no error.
QString ApplyStructureSteps(const Db& db, const QList<StructureStep>& steps = StructureSteps());

// The login's part: applies the steps and shows collected errors once with the upgrader's
// message. Never fails the login: a copy without the added structure still works on old rows.
void ApplyStructureStepsAtLogin(const Db& db, Prompter& prompter,
                                const QList<StructureStep>& steps = StructureSteps());

} // namespace velmora
