#include "qt/services/AppLocations.h"

#include <brimwall/BuildSettings.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace brimwall::qt {

namespace {

QString configHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); }
QString dataHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }

void say(DebugLog& log, const QString& line) { log.write(Text(line.toStdU16String())); }

// QFile::rename copies where it cannot rename (another file system) and removes the
// original only once the copy is whole.
bool moveFile(const QString& from, const QString& to, QString* error)
{
    QFile file(from);
    if (file.rename(to))
        return true;
    *error = file.errorString();
    return false;
}

void moveSettings(const QString& from, const QString& to, DebugLog& log)
{
    if (!QFileInfo::exists(from) || QFileInfo::exists(to))
        return;
    QString error;
    if (!QDir().mkpath(QFileInfo(to).absolutePath())) {
        say(log, QStringLiteral("The settings stay in %1: %2 cannot be made").arg(from, QFileInfo(to).absolutePath()));
        return;
    }
    if (!moveFile(from, to, &error)) {
        say(log, QStringLiteral("The settings stay in %1: %2").arg(from, error));
        return;
    }
    say(log, QStringLiteral("The settings moved from %1 to %2").arg(from, to));
    QDir().rmdir(QFileInfo(from).absolutePath());
}

// Another file system: the files are copied into a folder beside the target, which then
// takes the target's name at once, and only then are the originals removed; a copy that
// was cut off is made again at the next start.
bool copyFolder(const QString& from, const QString& to, DebugLog& log)
{
    const QString partial = to + QStringLiteral(".moving");
    QDir(partial).removeRecursively();
    if (!QDir().mkpath(partial)) {
        say(log, QStringLiteral("The history stays in %1: %2 cannot be made").arg(from, partial));
        return false;
    }
    const QStringList names = QDir(from).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        QFile file(QDir(from).filePath(name));
        if (!file.copy(QDir(partial).filePath(name))) {
            say(log, QStringLiteral("The history stays in %1: %2: %3").arg(from, name, file.errorString()));
            QDir(partial).removeRecursively();
            return false;
        }
    }
    if (!QDir().rename(partial, to)) {
        say(log, QStringLiteral("The history stays in %1: %2 cannot be renamed").arg(from, partial));
        QDir(partial).removeRecursively();
        return false;
    }
    for (const QString& name : names)
        QFile::remove(QDir(from).filePath(name));
    QDir().rmdir(from);
    return true;
}

// The whole folder, so that the database's write-ahead log (its latest samples) and the
// copies of damaged files go with it.
void moveData(const QString& from, const QString& to, DebugLog& log)
{
    if (!QFileInfo(from).isDir())
        return;
    // An empty folder is what an interrupted start may have left; anything in it is newer.
    if (QFileInfo(to).isDir() && !QDir().rmdir(to))
        return;
    if (QFileInfo::exists(to)) {
        say(log, QStringLiteral("The history stays in %1: %2 is in the way").arg(from, to));
        return;
    }
    if (!QDir().mkpath(QFileInfo(to).absolutePath())) {
        say(log, QStringLiteral("The history stays in %1: %2 cannot be made").arg(from, QFileInfo(to).absolutePath()));
        return;
    }
    if (!QDir().rename(from, to) && !copyFolder(from, to, log))
        return;
    say(log, QStringLiteral("The history moved from %1 to %2").arg(from, to));
    QDir().rmdir(QFileInfo(from).absolutePath());
}

} // namespace

QString AppLocations::appId() { return QString::fromUtf8(build::appId.data(), qsizetype(build::appId.size())); }

QString AppLocations::settingsFile() { return settingsFileUnder(configHome()); }
QString AppLocations::historyFile() { return historyFileUnder(dataHome()); }

QString AppLocations::settingsFileUnder(const QString& configHome)
{
    return configHome + QLatin1Char('/') + appId() + QStringLiteral("/settings.conf");
}

QString AppLocations::historyFileUnder(const QString& dataHome)
{
    return dataHome + QLatin1Char('/') + appId() + QStringLiteral("/history.sqlite");
}

QString AppLocations::legacySettingsFileUnder(const QString& configHome)
{
    return configHome + QStringLiteral("/Brimwall/Brimwall.conf");
}

QString AppLocations::legacyDataFolderUnder(const QString& dataHome)
{
    return dataHome + QStringLiteral("/Brimwall/Brimwall");
}

void AppLocations::moveLegacyFiles(DebugLog& log) { moveLegacyFiles(configHome(), dataHome(), log); }

void AppLocations::moveLegacyFiles(const QString& configHome, const QString& dataHome, DebugLog& log)
{
    if (!configHome.isEmpty())
        moveSettings(legacySettingsFileUnder(configHome), settingsFileUnder(configHome), log);
    if (!dataHome.isEmpty())
        moveData(legacyDataFolderUnder(dataHome), QFileInfo(historyFileUnder(dataHome)).absolutePath(), log);
}

} // namespace brimwall::qt
