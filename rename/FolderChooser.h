#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QFileDialog>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The folder panel of the rename workflow. It opens in the folder asked for (or
// the home folder when that one is missing, never the process's working folder),
// and what it hands back is the folder the user chose: the one on screen unless
// another was picked in it, several when several may be taken. It never runs an
// event loop of its own: `chosen` follows the panel's OK.
class FolderChooser : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    using QObject::QObject;
    ~FolderChooser() override;

    // File URLs of local paths and back, whatever characters the names hold.
    Q_INVOKABLE static QUrl urlOf(const QString& path);
    Q_INVOKABLE static QString pathOf(const QUrl& url);
    // `wanted` when it is a folder, else the nearest folder above it that exists,
    // else the home folder.
    Q_INVOKABLE static QString startFolder(const QString& wanted);

    // Opens the panel; `several` lets the user take more than one folder.
    Q_INVOKABLE void choose(const QString& start, const QString& title, const QString& acceptLabel, bool several);
    // The open panel, or null.
    QFileDialog* dialog() const { return dialog_; }

signals:
    void chosen(const QStringList& folders);

private:
    QPointer<QFileDialog> dialog_;
};
