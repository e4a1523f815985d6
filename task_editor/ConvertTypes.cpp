/*
 * Works out which file types are ticked for conversion. The free functions hold the rules;
 * ConvertTypesCatalog loads the engine's grouped extensions and applies those rules to the
 * convert_types list of the PresetsModel passed in. An empty stored list means that all types are
 * chosen. Until ensureLoaded() has filled the groups, the summary is empty.
 */
#include "ConvertTypes.h"

#include "Engine.h"
#include "JsonRead.h"
#include "PresetsModel.h"

#include <QJSEngine>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <algorithm>

namespace converttypes {

QList<Group> groupsFrom(const QJsonValue& groups)
{
    if (!groups.isArray())
        return {};
    const QJsonArray list = groups.toArray();
    // One entry that is not an object rejects the whole list, so a half-read list is never shown.
    for (const QJsonValue& g : list)
        if (!g.isObject())
            return {};
    QList<Group> out;
    for (const QJsonValue& g : list) {
        const QJsonObject o = g.toObject();
        out.append(
            {jsonread::string(o, QStringLiteral("label")), jsonread::strings(o.value(QStringLiteral("extensions")))});
    }
    return out;
}

QStringList allExtensions(const QList<Group>& groups)
{
    QStringList all;
    for (const Group& g : groups)
        all.append(g.extensions);
    return all;
}

QStringList chosen(const QStringList& all, const QStringList& stored)
{
    return stored.isEmpty() ? all : stored;
}

QString summary(const QStringList& all, const QStringList& stored)
{
    if (all.isEmpty())
        return {};
    // Sets count duplicates once, and the intersection leaves out stored extensions that are not
    // listed: with jpg, png and heic listed, a stored jpg and xyz gives "1 of 3 types".
    const QSet<QString> listed(all.begin(), all.end());
    const QStringList c = chosen(all, stored);
    QSet<QString> ticked(c.begin(), c.end());
    ticked.intersect(listed);
    const qsizetype n = ticked.size(), m = listed.size();
    if (n >= m)
        return QStringLiteral("All types");
    if (n == 0)
        return QStringLiteral("No types");
    return QStringLiteral("%1 of %2 types").arg(n).arg(m);
}

std::optional<QStringList> afterClick(const QStringList& all, const QStringList& stored, const QString& ext, bool on)
{
    const QStringList c = chosen(all, stored);
    QSet<QString> s(c.begin(), c.end());
    if (on)
        s.insert(ext);
    else
        s.remove(ext);
    const QSet<QString> listed(all.begin(), all.end());
    // A full set is stored as the empty list. With jpg and png listed, unticking png stores [jpg],
    // and ticking it again stores [].
    if (s == listed)
        return QStringList();
    // Unticking the last listed type is refused, because storing an empty list would tick them
    // all.
    if (!s.intersects(listed))
        return std::nullopt;
    QStringList out(s.begin(), s.end());
    // QSet has no fixed order; sorting makes the same choice give the same stored list.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace converttypes

namespace {
ConvertTypesCatalog* g_shared = nullptr;
}

ConvertTypesCatalog::ConvertTypesCatalog(Engine& engine, QObject* parent) : QObject(parent), engine_(engine) {}

ConvertTypesCatalog& ConvertTypesCatalog::shared()
{
    if (!g_shared)
        g_shared = new ConvertTypesCatalog(Engine::shared());
    return *g_shared;
}

void ConvertTypesCatalog::setShared(ConvertTypesCatalog* catalog)
{
    // The previous catalog is not deleted. After a null, the next shared() makes a new one.
    g_shared = catalog;
}

ConvertTypesCatalog* ConvertTypesCatalog::create(QQmlEngine*, QJSEngine*)
{
    ConvertTypesCatalog* c = &shared();
    // Without this the QML engine could take ownership and delete an object that g_shared still
    // points to.
    QJSEngine::setObjectOwnership(c, QJSEngine::CppOwnership);
    return c;
}

QCoro::Task<> ConvertTypesCatalog::ensureLoaded()
{
    if (!groups_.isEmpty() || loading_)
        co_return;
    loading_ = true;
    // The catalog may be destroyed while the call is awaited, so members are touched afterwards
    // only if self is still set.
    QPointer<ConvertTypesCatalog> self(this);
    try {
        engine_.startBundled();
        const QJsonObject reply = co_await engine_.call(QStringLiteral("convert_file_types"));
        if (!self)
            co_return;
        groups_ = converttypes::groupsFrom(reply.value(QStringLiteral("groups")));
        emit changed();
    } catch (const std::exception&) {
        // Nothing is shown; the next row that comes on screen asks again.
    }
    if (self)
        loading_ = false;
}

QVariantList ConvertTypesCatalog::groupList() const
{
    QVariantList out;
    for (const converttypes::Group& g : groups_)
        out.append(QVariantMap{{QStringLiteral("label"), g.label}, {QStringLiteral("extensions"), g.extensions}});
    return out;
}

QStringList ConvertTypesCatalog::stored(const PresetsModel* model) const
{
    return model ? model->stringList(QStringLiteral("convert_types")) : QStringList();
}

QString ConvertTypesCatalog::summary(PresetsModel* model) const
{
    return converttypes::summary(converttypes::allExtensions(groups_), stored(model));
}

bool ConvertTypesCatalog::isTicked(PresetsModel* model, const QString& ext) const
{
    return converttypes::chosen(converttypes::allExtensions(groups_), stored(model)).contains(ext);
}

bool ConvertTypesCatalog::setExtension(PresetsModel* model, const QString& ext, bool on) const
{
    if (!model)
        return false;
    const auto next = converttypes::afterClick(converttypes::allExtensions(groups_), stored(model), ext, on);
    if (!next)
        return false;
    model->setStringList(QStringLiteral("convert_types"), *next);
    return true;
}
