#pragma once

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class Engine;

// The application's secrets (API keys) in the Secret Service, service = the
// application id, one item per account ("ai_key", "media_lookup_key"). Every
// call is awaited, never waited for in a nested event loop, and takes at most
// timeoutMs(); a missing, locked or silent keyring gives false / absent and one
// log line. There is no clear-text fallback.
namespace Keychain {

inline constexpr int defaultTimeoutMs = 5000;
int timeoutMs();
void setTimeoutMs(int ms);

QCoro::Task<bool> exists(QString account);
QCoro::Task<bool> save(QString value, QString account);
QCoro::Task<std::optional<QString>> read(QString account);
QCoro::Task<> remove(QString account);

// Opens the Secret Service session in the background (one read whose
// answer is dropped and never logged), so the first real call does not pay
// for it. Called once at launch.
void warmUp();

// Asks the engine (method `rpc`) for a key it still holds and saves a
// non-empty one under `account`; only once the save succeeded is the engine
// told (`rpc` with {stored: true}) to let go of it. Never fails.
QCoro::Task<> migrateLegacy(Engine& engine, QString rpc, QString account);

} // namespace Keychain
