/*
 * Fetches usage figures from the engine for a chosen range and holds them for display. A load
 * sends the range with the "insights" request, and the reply is unpacked into the members in one
 * pass before a single change signal goes out. Lists are read strictly, so one bad element empties
 * its list. A failed request keeps the figures already held and sets a failure text, which the
 * next successful load clears. Choosing a range does not load by itself; the caller has to start
 * that.
 */
#include "InsightsModel.h"

#include "Engine.h"
#include "EngineError.h"
#include "JsonRead.h"

#include <QJsonArray>
#include <QPointer>
#include <QUuid>

#include <climits>

namespace {

using jsonread::whole;

// A list of slice objects; empty when missing, not a list, or when any
// element is not an object.
QList<Slice> slices(const QJsonObject& o, const QString& key)
{
    QList<Slice> out;
    for (const QJsonObject& s : jsonread::objects(o, key).value_or(QList<QJsonObject>()))
        out.append(Slice::fromJson(s));
    return out;
}

// The hours: empty when any element is not an integer.
QList<int> integers(const QJsonObject& o, const QString& key)
{
    QList<int> out;
    for (const QJsonValue& v : o.value(key).toArray()) {
        // The integer reader looks values up by key, so each array element is wrapped in a one-key
        // object first.
        const QJsonObject one{{QStringLiteral("v"), v}};
        const auto n = jsonread::optInteger(one, QStringLiteral("v"));
        // The range check comes before the narrowing to int. A value such as 3000000000 would not
        // fit, and it empties the whole list instead of being dropped, since a gap would shift the
        // later hours to wrong positions.
        if (!n || *n < INT_MIN || *n > INT_MAX)
            return {};
        out.append(int(*n));
    }
    return out;
}

} // namespace

// The id is made afresh on each parse, so the same slice has a different id after every load. Do
// not use it to match slices across replies.
Slice Slice::fromJson(const QJsonObject& o)
{
    return {QUuid::createUuid().toString(QUuid::WithoutBraces), jsonread::string(o, QStringLiteral("label")),
            jsonread::string(o, QStringLiteral("sub")), whole(o, QStringLiteral("value"))};
}

QVariantMap Slice::toMap() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("label"), label},
            {QStringLiteral("sub"), sub},
            {QStringLiteral("value"), value}};
}

InsightsModel::InsightsModel(QObject* parent) : InsightsModel(Engine::shared(), parent) {}

InsightsModel::InsightsModel(Engine& engine, QObject* parent) : QObject(parent), engine_(engine) {}

void InsightsModel::setRange(const QString& range)
{
    if (range_ == range)
        return;
    range_ = range;
    emit rangeChanged();
}

QVariantList InsightsModel::hourList() const
{
    QVariantList out;
    for (const int h : hours_)
        out.append(h);
    return out;
}

QVariantList InsightsModel::listOf(const QList<Slice>& slices)
{
    QVariantList out;
    for (const Slice& s : slices)
        out.append(s.toMap());
    return out;
}

// Every figure is overwritten, with nothing merged from the previous reply. The signal comes last
// so that listeners never read a mix of old and new figures.
void InsightsModel::apply(const QJsonObject& reply)
{
    rangeLabel_ = jsonread::string(reply, QStringLiteral("range_label"));
    updated_ = jsonread::string(reply, QStringLiteral("updated"));
    ranges_.clear();
    for (const QJsonObject& r : jsonread::objects(reply, QStringLiteral("ranges")).value_or(QList<QJsonObject>()))
        ranges_.append(QVariantMap{{QStringLiteral("key"), jsonread::string(r, QStringLiteral("key"))},
                                   {QStringLiteral("label"), jsonread::string(r, QStringLiteral("label"))}});
    const QJsonObject totals = reply.value(QStringLiteral("totals")).toObject();
    files_ = whole(totals, QStringLiteral("files"));
    runs_ = whole(totals, QStringLiteral("runs"));
    renamed_ = whole(totals, QStringLiteral("renamed"));
    copied_ = whole(totals, QStringLiteral("copied"));
    timeSaved_ = jsonread::string(totals, QStringLiteral("time_saved"));
    timeBasis_ = jsonread::string(totals, QStringLiteral("time_basis"));
    points_ = slices(reply, QStringLiteral("months"));
    granularity_ = jsonread::string(reply, QStringLiteral("granularity"), QStringLiteral("month"));
    const QJsonObject hours = reply.value(QStringLiteral("hours")).toObject();
    hours_ = integers(hours, QStringLiteral("values"));
    peak_ = jsonread::string(hours, QStringLiteral("peak"));
    kinds_ = slices(reply, QStringLiteral("kinds"));
    extensions_ = slices(reply, QStringLiteral("extensions"));
    const QJsonObject dating = reply.value(QStringLiteral("dating")).toObject();
    dated_ = whole(dating, QStringLiteral("dated"));
    flagged_ = whole(dating, QStringLiteral("flagged"));
    evidence_ = slices(dating, QStringLiteral("evidence"));
    confidence_ = slices(dating, QStringLiteral("confidence"));
    classes_ = slices(dating, QStringLiteral("classes"));
    emit changed();
}

QCoro::Task<> InsightsModel::load()
{
    // The model may be destroyed while the call is awaited. The guarded pointer turns null then,
    // and both paths after the wait check it before touching a member.
    QPointer<InsightsModel> self(this);
    Engine& engine = engine_;
    try {
        engine.startBundled();
        const QJsonObject params{{QStringLiteral("range"), range_}};
        const QJsonObject reply = co_await engine.call(QStringLiteral("insights"), params);
        if (!self)
            co_return;
        apply(reply);
        if (!failure_.isEmpty()) {
            failure_.clear();
            emit failureChanged();
        }
    } catch (const EngineError& e) {
        if (!self)
            co_return;
        failure_ = e.text();
        emit failureChanged();
    }
    // Loaded means that a first attempt has ended, whether it succeeded or failed, and the signal
    // is sent just once.
    if (!loaded_) {
        loaded_ = true;
        emit loadedChanged();
    }
}

void InsightsModel::startLoad()
{
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
    // being awaited.
    load();
}
