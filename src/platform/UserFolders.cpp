#include "platform/UserFolders.h"

#include "platform/AppFolder.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kSubfolder = QStringLiteral("tembrisk/");

QString baseFolder(const QProcessEnvironment& env, const char* variable, const char* homeRelative) {
    const QString value = env.value(QLatin1String(variable));
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) {
        return AppFolder::withTrailingSlash(QDir::cleanPath(value));
    }
    QString home = env.value(QStringLiteral("HOME"));
    if (home.isEmpty() || !QDir::isAbsolutePath(home)) {
        home = QDir::homePath();
    }
    return AppFolder::withTrailingSlash(QDir::cleanPath(home + QLatin1Char('/') + QLatin1String(homeRelative)));
}

UserFolders& current() {
    static UserFolders chosen{QString(), QString(), QString(), QString(), true};
    return chosen;
}

} // namespace

UserFolders UserFolders::choose(const QString& programFolder, bool programWritable, const QProcessEnvironment& env) {
    UserFolders folders;
    folders.program = AppFolder::withTrailingSlash(programFolder);
    folders.programWritable = programWritable;
    if (programWritable) {
        folders.cache = folders.program;
        folders.data = folders.program;
        return folders;
    }
    folders.cache = baseFolder(env, "XDG_CACHE_HOME", ".cache") + kSubfolder;
    folders.data = baseFolder(env, "XDG_DATA_HOME", ".local/share") + kSubfolder;
    folders.config = baseFolder(env, "XDG_CONFIG_HOME", ".config") + kSubfolder;
    return folders;
}

UserFolders UserFolders::forProgram(const QString& programFolder) {
    // access(2) underneath: a read-only mount, the owner's bits and ACLs all count.
    const bool writable = QFileInfo(programFolder).isWritable();
    return choose(programFolder, writable, QProcessEnvironment::systemEnvironment());
}

void UserFolders::setCurrent(const UserFolders& folders) {
    current() = folders;
}

QString UserFolders::dataFolder(const QString& programFolder) {
    const UserFolders& chosen = current();
    if (!chosen.program.isEmpty() && chosen.program == AppFolder::withTrailingSlash(programFolder)) {
        return chosen.data;
    }
    return AppFolder::withTrailingSlash(programFolder);
}
