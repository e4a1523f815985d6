#pragma once

#include <QDate>
#include <QString>
#include <qcoro/qcorotask.h>

class Engine;

// Settings and task files: the engine gives and takes their contents; here
// they are written (an atomic save, keys sorted, indented) and read (at most
// 16 MB, a JSON object only) at a path the user chose.
namespace SettingsFiles {

enum class Kind { Settings, Tasks };

inline constexpr qint64 maxBytes = 16 << 20;

struct Outcome {
    QString message; // set on success
    QString failure; // set on failure; both empty when nothing happened
};

// "Datewright settings 2026-12-31.json" for the given UTC date.
QString proposedName(Kind kind, QDate utcDate);

QCoro::Task<Outcome> exportTo(Engine& engine, Kind kind, QString path, bool hasKey);
QCoro::Task<Outcome> importFrom(Engine& engine, Kind kind, QString path);

} // namespace SettingsFiles
