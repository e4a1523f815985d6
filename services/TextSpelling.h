#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

// The spelling adaptation of engine texts, as the records and models use it.
// The default leaves every text as it is.
class TextSpelling {
public:
    virtual ~TextSpelling() = default;
    // Loads the word map and the language choice once; never fails.
    virtual QCoro::Task<> ensureLoaded() { co_return; }
    virtual QString spell(const QString& text) const { return text; }
};
