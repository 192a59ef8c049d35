// Records what an operation asks of the database driver (statements with their bound values,
// transaction starts and ends), so that the same work can be replayed bare as the floor.
#pragma once

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace velmora::bench {

struct RecordedStep
{
    enum class Kind { Statement, Begin, Commit, Rollback };
    Kind kind = Kind::Statement;
    QString sql;
    QVariantList values; // in placeholder order
};

void StartRecording();
QList<RecordedStep> StopRecording();

} // namespace velmora::bench
