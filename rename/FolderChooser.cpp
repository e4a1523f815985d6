/*
 * Shows one application-modal folder panel at a time and reports the picked folders by signal once
 * it is accepted. `choose` finds an existing start folder, builds the panel and returns at once.
 * The tracked pointer turns null when the closed panel deletes itself, which lets the next call
 * open a new one.
 */
#include "FolderChooser.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

FolderChooser::~FolderChooser()
{
    // The panel is created without a parent that would delete it, so one still open is scheduled
    // for deletion here.
    if (dialog_)
        dialog_->deleteLater();
}

QUrl FolderChooser::urlOf(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

QString FolderChooser::pathOf(const QUrl& url)
{
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

QString FolderChooser::startFolder(const QString& wanted)
{
    if (!wanted.isEmpty() && QDir::isAbsolutePath(wanted)) {
        QString folder = QDir::cleanPath(wanted);
        // With only /data present, /data/a/b is tried as /data/a/b, /data/a and then /data. The
        // root is its own parent, which ends the walk.
        while (!folder.isEmpty()) {
            if (QFileInfo(folder).isDir())
                return folder;
            const QString up = QFileInfo(folder).path();
            if (up == folder)
                break;
            folder = up;
        }
    }
    return QDir::homePath();
}

void FolderChooser::choose(const QString& start, const QString& title, const QString& acceptLabel, bool several)
{
    if (dialog_) {
        dialog_->raise();
        return;
    }
    auto* dialog = new QFileDialog(nullptr, title, startFolder(start));
    dialog_ = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    if (!acceptLabel.isEmpty())
        dialog->setLabelText(QFileDialog::Accept, acceptLabel);
    if (several) {
        // Only our own panel lets several folders be picked at once.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        // The views exist as child widgets only in Qt's own panel, so the option above has to be
        // set before they are looked up.
        for (auto* view : dialog->findChildren<QAbstractItemView*>())
            view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    connect(dialog, &QFileDialog::accepted, this, [this, dialog] {
        // Nothing picked in the panel: the folder on screen.
        QStringList folders;
        for (const QString& path : dialog->selectedFiles())
            if (QFileInfo(path).isDir() && !folders.contains(QDir::cleanPath(path)))
                folders.append(QDir::cleanPath(path));
        if (folders.isEmpty())
            folders.append(dialog->directory().absolutePath());
        emit chosen(folders);
    });
    dialog->open();
}
