/*
 * Turns a path into the local file-system name and writes the bytes through WriteWholeFile,
 * rewording its WriteError as a runtime_error that names the path.
 */
#include "mainwindow/savefile.h"

#include "files/wholefile.h"
#include "text/numbertext.h"

#include <QFile>

#include <stdexcept>
#include <string>

namespace soliton {

void SaveFile(const QString& path, std::string_view bytes)
{
    const std::string name = QFile::encodeName(path).toStdString();
    try {
        WriteWholeFile(name, bytes);
    } catch (const WriteError& e) {
        throw std::runtime_error("Cannot write " + Quoted(path.toStdString()) + ": " + e.what());
    }
}

} // namespace soliton
