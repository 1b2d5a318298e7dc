// Setup files on disk: read only when small enough, written whole or not at all.

#include "setup/setup.h"

#include "files/wholefile.h"
#include "text/numbertext.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace soliton {

namespace {

QString FileName(const std::string& path)
{
    // decodeName turns the path's bytes into a QString in Qt's file-name encoding, so QFileInfo
    // and QFile below reach the same file that stat checks.
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string TooLarge(qint64 size)
{
    return "it has " + std::to_string(size) + " bytes, more than the " + std::to_string(MaxSetupFileSize) +
           " a setup file may have";
}

// The whole file, refused before it is read when it is not a regular file or
// is too large. At most one byte past the limit is read, should it grow.
std::string ReadSmallFile(const std::string& path)
{
    const QString name = FileName(path);
    struct stat status {};
    // stat follows links, so its failures are told apart: ELOOP is a link cycle, ENOENT where
    // lstat still succeeds is a dangling link, and any other error means the path is unreachable.
    // A plain ENOENT falls through to QFileInfo's "no such file".
    if (stat(path.c_str(), &status) != 0) {
        const int error = errno;
        struct stat link {};
        if (error == ELOOP)
            throw SetupError("it is a loop of symbolic links");
        if (error == ENOENT && lstat(path.c_str(), &link) == 0)
            throw SetupError("it is a symbolic link to a file that is not there");
        if (error != ENOENT)
            throw SetupError(std::string("it cannot be reached (") + std::strerror(error) + ")");
    }
    const QFileInfo info(name);
    if (!info.exists())
        throw SetupError("there is no such file");
    if (info.isDir())
        throw SetupError("it is a folder, not a file");
    if (!info.isFile())
        throw SetupError("it is not a regular file");
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw SetupError("it cannot be opened (" + file.errorString().toStdString() + ")");
    // Refuses a file whose reported size is already too large, before reading any of it.
    if (file.size() > static_cast<qint64>(MaxSetupFileSize))
        throw SetupError(TooLarge(file.size()));
    // Reading one byte past the limit catches a file that grew after size() was taken: with the
    // 65536-byte limit, 65537 bytes read means too large.
    const QByteArray bytes = file.read(static_cast<qint64>(MaxSetupFileSize) + 1);
    if (file.error() != QFileDevice::NoError)
        throw SetupError("it cannot be read (" + file.errorString().toStdString() + ")");
    if (bytes.size() > static_cast<qsizetype>(MaxSetupFileSize))
        throw SetupError(TooLarge(bytes.size()));
    return bytes.toStdString();
}

} // namespace

Setup ReadSetupFile(const std::string& path)
{
    try {
        // Errors from both reading and parsing are prefixed with the quoted path, so the message
        // names the file, then the problem.
        return ParseSetup(ReadSmallFile(path));
    } catch (const SetupError& e) {
        throw SetupError("Cannot read the setup " + Quoted(path) + ": " + e.what());
    }
}

void WriteSetupFile(const std::string& path, const Setup& setup)
{
    try {
        // FormatSetup runs before WriteWholeFile opens anything, so a text that does not convert
        // leaves the file untouched. WriteError from the write gets the same prefix.
        WriteWholeFile(path, FormatSetup(setup));
    } catch (const SetupError& e) {
        throw SetupError("Cannot save the setup " + Quoted(path) + ": " + e.what());
    } catch (const WriteError& e) {
        throw SetupError("Cannot save the setup " + Quoted(path) + ": " + e.what());
    }
}

} // namespace soliton
