/*
 * Rewrites words in interface text from a map the engine supplies, when the settings ask for "ize"
 * spelling. ensureLoaded() fetches the settings once and lets concurrent callers wait for the same
 * load, and reload() forces a new one. spell() then applies the map word by word, and until a load
 * has succeeded it has nothing to apply. The map and its flags are guarded by a mutex, which is
 * not held across a co_await.
 */
#include "Spelling.h"

#include "Engine.h"
#include "EngineError.h"

#include <QJsonObject>
#include <QMutexLocker>
#include <QQmlEngine>
#include <QRegularExpression>
#include <qcoro/qcorosignal.h>

Spelling& Spelling::shared()
{
    static Spelling* instance = new Spelling(Engine::shared());
    return *instance;
}

Spelling* Spelling::create(QQmlEngine*, QJSEngine*)
{
    QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
    return &shared();
}

Spelling::Spelling(Engine& engine, QObject* parent) : QObject(parent), engine_(engine) {}

bool Spelling::loaded() const
{
    QMutexLocker guard(&lock_);
    return loaded_;
}

bool Spelling::american() const
{
    QMutexLocker guard(&lock_);
    return american_;
}

QCoro::Task<> Spelling::ensureLoaded()
{
    {
        QMutexLocker guard(&lock_);
        if (loaded_)
            co_return;
    }
    // A second caller joins the running load instead of sending another request, and wakes on
    // loadFinished.
    if (loading_) {
        co_await qCoro(this, &Spelling::loadFinished);
        co_return;
    }
    co_await load();
}

QCoro::Task<> Spelling::reload()
{
    {
        QMutexLocker guard(&lock_);
        loaded_ = false;
    }
    // Clearing this makes ensureLoaded() start a new request instead of waiting for the outdated
    // one.
    loading_ = false;
    ++generation_; // a load still in flight no longer counts
    co_await ensureLoaded();
}

QCoro::Task<> Spelling::load()
{
    loading_ = true;
    const quint64 generation = generation_;
    QJsonObject reply;
    bool ok = true;
    try {
        reply = co_await engine_.call(QStringLiteral("settings_state"));
    } catch (const EngineError&) {
        ok = false;
    }
    // If reload() ran meanwhile, say from generation 3 to 4, this reply is outdated. It leaves
    // without touching loading_ or emitting, and those waiting are woken by the newer load.
    if (generation != generation_)
        co_return;
    {
        QMutexLocker guard(&lock_);
        if (ok) {
            QHash<QString, QString> map;
            const QJsonValue given = reply.value(QStringLiteral("spelling_map"));
            // The map is taken whole or not at all: a single value that is not text leaves it
            // empty, and spell() then returns its input.
            bool allText = given.isObject();
            const QJsonObject o = given.toObject();
            for (auto it = o.begin(); allText && it != o.end(); ++it) {
                if (!it.value().isString())
                    allText = false;
                else
                    map.insert(it.key(), it.value().toString());
            }
            map_ = allText ? map : QHash<QString, QString>();
            const QJsonValue spelling = reply.value(QStringLiteral("language_spelling"));
            american_ = spelling.isString() && spelling.toString() == QStringLiteral("ize");
        }
        // Set after a failed call too, so the old map stays in use and the engine is not asked
        // again until reload().
        loaded_ = true;
    }
    loading_ = false;
    emit loadFinished();
}

QString Spelling::spell(const QString& text) const
{
    QMutexLocker guard(&lock_);
    if (!american_ || map_.isEmpty() || text.isEmpty())
        return text;
    QString out = text;
    // Each pass works on the result of the one before, in the hash's unspecified order, so entries
    // should not match one another's replacements.
    for (auto it = map_.begin(); it != map_.end(); ++it)
        out = replaceWord(out, it.key(), it.value());
    return out;
}

QString Spelling::replaceWord(const QString& text, const QString& word, const QString& replacement)
{
    // The word is escaped to match literally and only as a whole: "colour" is not found in
    // "colourful". Unicode properties make accented letters count as part of a word.
    const QRegularExpression pattern(QStringLiteral("\\b") + QRegularExpression::escape(word) + QStringLiteral("\\b"),
                                     QRegularExpression::CaseInsensitiveOption |
                                         QRegularExpression::UseUnicodePropertiesOption);
    // An empty word would match at every word boundary.
    if (!pattern.isValid() || word.isEmpty())
        return text;

    // Spans inside braces, "{" through the next "}".
    QList<std::pair<qsizetype, qsizetype>> braces;
    // Text in braces is left alone, as a placeholder's name must survive. An opening brace that is
    // never closed protects nothing.
    for (qsizetype open = text.indexOf(QLatin1Char('{')); open >= 0;) {
        const qsizetype close = text.indexOf(QLatin1Char('}'), open + 1);
        if (close < 0)
            break;
        braces.append({open, close});
        open = text.indexOf(QLatin1Char('{'), close + 1);
    }
    const auto insideBraces = [&](qsizetype start, qsizetype end) {
        // The match end is exclusive, hence <=. In "{colour}" the braces are at 0 and 7 and the
        // match runs from 1 to 7, so it is skipped.
        for (const auto& [open, close] : braces)
            if (start > open && end <= close)
                return true;
        return false;
    };

    QString out;
    // Marks how far the text has been copied. With colour to color, "My Colour." matches 3 to 9:
    // "My " and "Color" are appended, this becomes 9, and the final "." follows after the loop.
    qsizetype last = 0;
    bool any = false;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (insideBraces(m.capturedStart(), m.capturedEnd()))
            continue;
        any = true;
        out += QStringView(text).mid(last, m.capturedStart() - last);
        const QString matched = m.captured();
        if (!matched.isEmpty() && matched.at(0).isUpper() && !replacement.isEmpty())
            out += replacement.at(0).toUpper() + replacement.mid(1);
        else
            out += replacement;
        last = m.capturedEnd();
    }
    if (!any)
        return text;
    out += QStringView(text).mid(last);
    return out;
}
