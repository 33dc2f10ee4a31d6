#pragma once

#include "store/codepage1251.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <utility>

// A file's bytes, or `ifMissing` when it cannot be opened.
inline QByteArray fileBytes(const QString &path, const QByteArray &ifMissing = QByteArrayLiteral("<missing>"))
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : ifMissing;
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The text's windows-1251 bytes. Test texts are Cyrillic or ASCII: one the
// code page cannot hold stops the test.
inline QByteArray cp(QStringView text)
{
    auto bytes = cp1251::encode(text);
    if (!bytes)
        qFatal("cp: the text has a character windows-1251 cannot hold");
    return *std::move(bytes);
}

// The text in windows-1251, as the programs write it.
inline bool writeText(const QString &path, QStringView text)
{
    const auto bytes = cp1251::encode(text);
    return bytes && writeBytes(path, *bytes);
}

// A small tmpfs at a folder, for a full or read-only data directory; the
// tests run as root, which ignores file modes. Unmounted when it goes.
class Tmpfs final
{
public:
    Tmpfs(const QString &mountPoint, int kilobytes)
        : m_path(mountPoint)
    {
        QDir().mkpath(m_path);
        m_mounted = run({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                         QStringLiteral("size=%1k").arg(kilobytes), QStringLiteral("tmpfs"), m_path});
    }
    ~Tmpfs()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_path});
    }
    Tmpfs(const Tmpfs &) = delete;
    Tmpfs &operator=(const Tmpfs &) = delete;

    bool mounted() const { return m_mounted; }
    QString path() const { return m_path; }
    QString filePath(const QString &name) const { return m_path + QLatin1Char('/') + name; }

    bool remountReadOnly() { return run({QStringLiteral("-o"), QStringLiteral("remount,ro"), m_path}); }

    // Fills the disk to the brim with the file "filler".
    void fill()
    {
        QFile filler(filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::Append | QIODevice::Unbuffered))
            return;
        const QByteArray block(512, 'x');
        while (filler.write(block) == block.size()) {}
    }
    // Fills it to the brim and gives one page back: room for a small new file
    // (a lock), none for a new page of a data file.
    bool fillAllButOnePage()
    {
        fill();
        QFile filler(filePath(QStringLiteral("filler")));
        const qint64 pages = (filler.size() + 4095) / 4096;
        return pages > 1 && filler.resize((pages - 1) * 4096);
    }
    void freeSpace() { QFile::remove(filePath(QStringLiteral("filler"))); }

private:
    static bool run(const QStringList &arguments)
    {
        QProcess process;
        process.start(QStringLiteral("mount"), arguments);
        return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    }

    QString m_path;
    bool m_mounted = false;
};
