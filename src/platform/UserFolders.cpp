#include "platform/UserFolders.h"

#include "platform/AppFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace {

const QString kSubfolder = QStringLiteral("tembrisk/");

// HOME as the XDG rules read it: only an absolute path counts; otherwise the account's home folder.
QString homeFolder(const QProcessEnvironment& env) {
    const QString home = env.value(QStringLiteral("HOME"));
    if (QDir::isAbsolutePath(home)) {
        return home;
    }
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && QDir::isAbsolutePath(QFile::decodeName(found->pw_dir))) {
        return QFile::decodeName(found->pw_dir);
    }
    return QStringLiteral("/");
}

QString baseFolder(const QProcessEnvironment& env, const char* variable, const char* homeRelative) {
    // A relative path in an XDG variable is invalid and ignored: it would follow the current folder.
    const QString value = env.value(QLatin1String(variable));
    if (QDir::isAbsolutePath(value)) {
        return AppFolder::withTrailingSlash(QDir::cleanPath(value));
    }
    return AppFolder::withTrailingSlash(
        QDir::cleanPath(homeFolder(env) + QLatin1Char('/') + QLatin1String(homeRelative)));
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
