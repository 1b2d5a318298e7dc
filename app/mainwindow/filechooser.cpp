/*
 * Builds a modal QFileDialog from a FileRequest, with its Save flag choosing save or open mode,
 * and returns the first path picked or an empty string.
 */
#include "mainwindow/filechooser.h"

#include <QFileDialog>

namespace soliton {

QString ChooseFileWithDialog(QWidget* parent, const FileRequest& request)
{
    QFileDialog dialog(parent, request.Caption, QString(), request.Filter);
    dialog.setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.Suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace soliton
