#pragma once

#include <QFile>
#include <QHash>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// reliability_helper runs in a process of its own; these start it and read
// what it prints.
class HelperProcess final
{
public:
    explicit HelperProcess(const QStringList &arguments, const QProcessEnvironment &environment = {})
    {
        if (!environment.isEmpty())
            m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(RELIABILITY_HELPER), arguments);
    }
    ~HelperProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    HelperProcess(const HelperProcess &) = delete;
    HelperProcess &operator=(const HelperProcess &) = delete;

    QProcess &process() { return m_process; }

    // Waits for the "ready" line the helper prints before its work.
    bool waitReady(int timeoutMs = 20000)
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(timeoutMs))
                return false;
        }
        // Windows writes the line end of a text stream as CR LF.
        return m_process.readLine().trimmed() == "ready";
    }

    // Waits for the end of a helper that exited by itself with code 0.
    bool finishedWell(int timeoutMs = 60000)
    {
        return m_process.waitForFinished(timeoutMs) && m_process.exitStatus() == QProcess::NormalExit
            && m_process.exitCode() == 0;
    }

    // Its "name=value" lines so far; all of them once it has ended.
    QHash<QString, QString> results()
    {
        m_output += m_process.readAllStandardOutput();
        QHash<QString, QString> values;
        for (const QByteArray &output : m_output.split('\n')) {
            const QByteArray line = output.trimmed();
            const qsizetype eq = line.indexOf('=');
            if (eq > 0)
                values.insert(QString::fromUtf8(line.left(eq)),
                              QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(eq + 1))));
        }
        return values;
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

// Starts the helpers and lets them go at one moment: each waits for the
// go-file after its "ready".
inline bool startTogether(const QList<HelperProcess *> &helpers, const QString &goFile)
{
    for (HelperProcess *helper : helpers) {
        if (!helper->waitReady())
            return false;
    }
    QFile go(goFile);
    return go.open(QIODevice::WriteOnly);
}
