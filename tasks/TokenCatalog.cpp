/*
 * Loads the token palette from the engine once and answers questions about tokens from four tables
 * keyed by token name: help, labels, bodies and examples. ensureLoaded() fills the tables and
 * emits changed(); until then lookups find nothing and templates keep their tokens in braces.
 * Template and chip texts are both taken apart by tokenNames(), so its pattern decides what counts
 * as a token.
 */
#include "TokenCatalog.h"

#include "AppServices.h"
#include "Engine.h"
#include "SecretSource.h"

#include <QJSEngine>
#include <QPointer>
#include <QRegularExpression>

namespace {

// Properties for QML need a QVariantMap, so each read of one builds a new map from the hash.
QVariantMap toMap(const QHash<QString, QString>& h)
{
    QVariantMap m;
    for (auto it = h.begin(); it != h.end(); ++it)
        m.insert(it.key(), it.value());
    return m;
}

// Relies on TokenInfo::help() joining its parts with blank lines: "Date\n\nExample: 2024" gives
// "Date".
QString firstParagraph(const QString& text)
{
    const qsizetype cut = text.indexOf(QStringLiteral("\n\n"));
    return cut < 0 ? text : text.left(cut);
}

} // namespace

TokenCatalog::TokenCatalog(Engine& engine, SecretSource* secrets, QObject* parent)
    : QObject(parent), engine_(engine), secrets_(secrets)
{}

TokenCatalog& TokenCatalog::shared()
{
    static TokenCatalog* instance = new TokenCatalog(Engine::shared(), &KeychainSecrets::shared());
    return *instance;
}

// The shared instance has no parent and must outlive any one QML engine, so ownership stays with
// C++ and the engine does not delete it.
TokenCatalog* TokenCatalog::create(QQmlEngine*, QJSEngine*)
{
    TokenCatalog* c = &shared();
    QJSEngine::setObjectOwnership(c, QJSEngine::CppOwnership);
    return c;
}

QCoro::Task<> TokenCatalog::ensureLoaded()
{
    if (!help_.isEmpty() || loading_)
        co_return;
    // Set before the first co_await, so a second call made while this one is suspended returns at
    // the top instead of asking twice.
    loading_ = true;
    // The catalog can be destroyed while the coroutine is suspended, so self is tested after each
    // co_await before a member is touched.
    QPointer<TokenCatalog> self(this);
    try {
        engine_.startBundled();
        bool hasKey = false;
        // Only the existence of the key is asked for; its value is not read here.
        if (secrets_)
            hasKey = co_await secrets_->exists(QStringLiteral("ai_key"));
        if (!self)
            co_return;
        QJsonObject params{{QStringLiteral("has_key"), hasKey}};
        const QJsonObject reply = co_await engine_.call(QStringLiteral("token_palette"), params);
        if (!self)
            co_return;
        const QList<TokenGroup> groups = recordsFrom<TokenGroup>(reply.value(QStringLiteral("groups")));
        QHash<QString, QString> help, labels, examples, bodies;
        for (const TokenGroup& g : groups) {
            for (const TokenInfo& t : g.tokens) {
                // Names are unique across the palette; the first entry of a name is kept.
                if (help.contains(t.name))
                    continue;
                help.insert(t.name, t.help());
                labels.insert(t.name, t.label);
                examples.insert(t.name, t.example);
                bodies.insert(t.name, t.body());
            }
        }
        // No co_await lies between these assignments, and changed() follows the last, so listeners
        // see four tables from the same reply. An empty palette leaves help_ empty, and the next
        // call loads again.
        help_ = help;
        labels_ = labels;
        examples_ = examples;
        bodies_ = bodies;
        if (!help_.isEmpty())
            emit changed();
    } catch (...) {
        // Silent: the next call asks again.
    }
    if (self)
        loading_ = false;
}

QStringList TokenCatalog::tokenNames(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("\\{([a-zA-Z0-9_]+)\\}"));
    QStringList names;
    if (!pattern.isValid())
        return names;
    auto it = pattern.globalMatch(text);
    while (it.hasNext())
        names.append(it.next().captured(1));
    return names;
}

QString TokenCatalog::helpForChipText(const QString& text) const
{
    const QStringList names = tokenNames(text);
    if (names.isEmpty())
        return {};
    // A text that is exactly one token gets the full help. Anything longer, such as
    // "{date}_{title}", gets one summary line per known token; unknown names are skipped.
    if (names.size() == 1 && text == QLatin1Char('{') + names.first() + QLatin1Char('}'))
        return help_.value(names.first());
    QStringList lines;
    for (const QString& name : names) {
        const auto it = help_.constFind(name);
        if (it == help_.constEnd())
            continue;
        lines.append(QLatin1Char('{') + name + QStringLiteral("}: ") + firstParagraph(it.value()));
    }
    return lines.join(QLatin1Char('\n'));
}

QString TokenCatalog::exampleFilename(const QString& fileTemplate, const QHash<QString, QString>& overrides) const
{
    if (fileTemplate.isEmpty())
        return {};
    QString result = fileTemplate;
    for (const QString& name : tokenNames(fileTemplate)) {
        const auto o = overrides.constFind(name);
        // An override is taken even when empty, and an empty value leaves the token in braces:
        // with example "2024" for date and title overridden by "", "{date}_{title}" becomes
        // "2024_{title}".
        const QString value = o != overrides.constEnd() ? o.value() : examples_.value(name);
        if (value.isEmpty())
            continue;
        result.replace(QLatin1Char('{') + name + QLatin1Char('}'), value);
    }
    return result;
}

QString TokenCatalog::exampleFilename(const QString& fileTemplate, const QVariantMap& overrides) const
{
    QHash<QString, QString> o;
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        o.insert(it.key(), it.value().toString());
    return exampleFilename(fileTemplate, o);
}

QVariantMap TokenCatalog::helpMap() const
{
    return toMap(help_);
}
QVariantMap TokenCatalog::labelMap() const
{
    return toMap(labels_);
}
QVariantMap TokenCatalog::bodyMap() const
{
    return toMap(bodies_);
}
QVariantMap TokenCatalog::exampleMap() const
{
    return toMap(examples_);
}
