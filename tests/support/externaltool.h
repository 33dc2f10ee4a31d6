#pragma once

#include <QProcess>
#include <QString>

// Whether a command-line tool runs here and what it prints reaches this
// program: not where it is missing, nor under Wine, where the output of a
// Linux program never reaches a Windows pipe. Asked for its version, a tool
// that runs prints something.
inline bool toolRuns(const QString &program)
{
    QProcess process;
    process.start(program, {QStringLiteral("-v")});
    if (!process.waitForFinished(30000))
        return false;
    return !process.readAllStandardOutput().isEmpty() || !process.readAllStandardError().isEmpty();
}
