/*
 * Asks the engine for one page, named by the endpoint, and turns the JSON reply into plain lists
 * and maps that QML can show. loadTask() makes the call, sectionsFrom() checks and reshapes the
 * sections, and one pageChanged covers title, lede and sections together. Changing the endpoint
 * does not fetch anything; load() has to be called after it.
 */
#include "PrivacyModel.h"

#include "Engine.h"
#include "EngineError.h"
#include "FileActions.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

namespace {

QString textOf(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

// Takes the type test as a member pointer such as &QJsonValue::isString, so one loop serves lists
// of objects and lists of text. An empty list passes.
bool allOf(const QJsonArray& list, bool (QJsonValue::*is)() const)
{
    for (const QJsonValue& v : list)
        if (!(v.*is)())
            return false;
    return true;
}

// One element of the wrong type empties the whole list: ["a", 1] asked for as strings gives [],
// not ["a"].
QJsonArray arrayOf(const QJsonObject& o, const char* key, bool (QJsonValue::*is)() const)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isArray() || !allOf(v.toArray(), is))
        return {};
    return v.toArray();
}

} // namespace

PrivacyModel::PrivacyModel(QObject* parent) : PrivacyModel(Engine::shared(), parent) {}

PrivacyModel::PrivacyModel(Engine& engine, QObject* parent) : QObject(parent), engine_(engine) {}

void PrivacyModel::setEndpoint(const QString& endpoint)
{
    if (endpoint == endpoint_)
        return;
    endpoint_ = endpoint;
    emit endpointChanged();
}

QVariantList PrivacyModel::sectionsFrom(const QJsonObject& result)
{
    QVariantList out;
    for (const QJsonValue& sv : arrayOf(result, "sections", &QJsonValue::isObject)) {
        const QJsonObject s = sv.toObject();
        QVariantList paragraphs;
        for (const QJsonValue& p : arrayOf(s, "body", &QJsonValue::isString))
            paragraphs.append(p.toString());
        QVariantList items;
        for (const QJsonValue& iv : arrayOf(s, "items", &QJsonValue::isObject)) {
            const QJsonObject i = iv.toObject();
            items.append(QVariantMap{{QStringLiteral("title"), textOf(i, "title")},
                                     {QStringLiteral("body"), textOf(i, "body")},
                                     {QStringLiteral("mono"), i.value(QStringLiteral("mono")).toBool(false)},
                                     {QStringLiteral("reveal"), i.value(QStringLiteral("reveal")).toBool(false)}});
        }
        out.append(QVariantMap{{QStringLiteral("heading"), textOf(s, "heading")},
                               {QStringLiteral("paragraphs"), paragraphs},
                               {QStringLiteral("items"), items}});
    }
    return out;
}

QCoro::Task<> PrivacyModel::loadTask()
{
    // The model may be destroyed while the call is under way. Members are touched after the await
    // only if this pointer is still set.
    QPointer<PrivacyModel> self(this);
    try {
        engine_.startBundled();
        const QJsonObject result = co_await engine_.call(endpoint_);
        if (!self)
            co_return;
        title_ = textOf(result, "title");
        lede_ = textOf(result, "lede");
        sections_ = sectionsFrom(result);
        emit pageChanged();
        if (!failure_.isEmpty()) {
            failure_.clear();
            emit failureChanged();
        }
    } catch (const EngineError& e) {
        if (!self)
            co_return;
        // Title, lede and sections are left as they were, so a page loaded earlier stays beside
        // the failure text.
        failure_ = e.text();
        emit failureChanged();
    }
}

QString PrivacyModel::expandedPath(const QString& path)
{
    if (path == QLatin1String("~"))
        return QDir::homePath();
    // mid(1) drops the tilde but keeps the slash: with the home folder /home/me, "~/Pictures"
    // becomes /home/me/Pictures. A form such as "~other/x" matches neither test and comes back
    // unchanged.
    if (path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

void PrivacyModel::reveal(const QString& path)
{
    FileActions::reveal(expandedPath(path));
}
