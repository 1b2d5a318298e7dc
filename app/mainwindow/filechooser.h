#pragma once

#include <QString>

class QWidget;

namespace soliton {


// What a command asks the user for when it needs a file.
struct FileRequest {
    QString Caption; // the dialog's title
    QString Filter;  // the file types offered, as QFileDialog takes them
    QString Suffix;  // added to a name typed without one when saving
    bool Save;       // a file to write, rather than one to read
};

// Asks with the platform's file dialog; an empty string when the user cancels.
QString ChooseFileWithDialog(QWidget* parent, const FileRequest& request);

} // namespace soliton
