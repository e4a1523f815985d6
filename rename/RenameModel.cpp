#include "RenameModel.h"

#include "Engine.h"

RenameModel::RenameModel(QObject *parent) : QObject(parent) {}

QCoro::Task<> RenameModel::start() {
    Engine::shared().startBundled();
    co_return;
}

void RenameModel::add(const QStringList &paths) {
    bool changed = false;
    for (const QString &path : paths) {
        if (m_paths.contains(path)) continue;
        m_paths.append(path);
        changed = true;
    }
    if (changed) emit pathsChanged();
}

void RenameModel::clear() {
    m_paths.clear();
    emit pathsChanged();
    m_statusLine = QStringLiteral("Drop a folder to begin.");
    emit statusLineChanged();
}
