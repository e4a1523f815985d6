#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

class Engine;
class LoginItem;

// "Forget everything": the engine forgets every setting, task, cache, journal
// and remembered folder; then both API keys leave the keyring, open folder
// accesses end and the login entry is removed. Returns the text to show, which
// says what could not be removed. An engine failure is thrown (EngineError)
// before anything else is touched.
QCoro::Task<QString> forgetEverything(Engine& engine, LoginItem* login);
