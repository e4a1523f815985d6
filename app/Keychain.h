#pragma once

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class Engine;

// The application's secrets (API keys) in the Secret Service, service = the
// application id, one item per account ("ai_key", "media_lookup_key"). Every
// call waits at most timeoutMs() for the keyring; a missing, locked or silent
// keyring gives false / absent and one log line. There is no clear-text fallback.
namespace Keychain {

inline constexpr int defaultTimeoutMs = 5000;
int timeoutMs();
void setTimeoutMs(int ms);

bool exists(const QString &account);
bool save(const QString &value, const QString &account);
std::optional<QString> read(const QString &account);
void remove(const QString &account);

// Asks the engine (method `rpc`) for a key it still holds and saves a
// non-empty one under `account`. Never fails.
QCoro::Task<> migrateLegacy(Engine &engine, QString rpc, QString account);

} // namespace Keychain
