/*
 * Runs each engine request as a coroutine and turns the reply into published properties. Folder
 * replies pass through apply(), which replaces the local list and then the panel's; preset replies
 * replace only the preset list. Engine errors do not leave these coroutines: they end up in the
 * failure text, which is also how acceptMove() learns the outcome of an earlier step. The model
 * may be destroyed while a request is pending, so a guarded pointer is tested after a wait before
 * members are touched again.
 */
#include "WatchModel.h"

#include "Engine.h"
#include "EngineError.h"
#include "FolderAccess.h"
#include "MenuBarPanelModel.h"

#include <QJsonArray>
#include <QPointer>

WatchModel::WatchModel(QObject* parent) : WatchModel(Engine::shared(), MenuBarPanelModel::shared(), parent) {}

// Both references are stored, not owned, so the engine and the panel have to outlive the model.
WatchModel::WatchModel(Engine& engine, MenuBarPanelModel& panel, QObject* parent)
    : QObject(parent), engine_(engine), panel_(panel)
{}

QVariantList WatchModel::folderList() const
{
    QVariantList out;
    for (const WatchFolder& f : folders_)
        out.append(QVariant::fromValue(f));
    return out;
}

QVariantList WatchModel::presetList() const
{
    QVariantList out;
    for (const Preset& p : presets_)
        out.append(QVariant::fromValue(p));
    return out;
}

void WatchModel::setFailure(const QString& failure)
{
    if (failure == failure_)
        return;
    failure_ = failure;
    emit failureChanged();
}

// One-way latch: it is set after the first load attempt, successful or not, and the signal fires
// once.
void WatchModel::setLoaded()
{
    if (loaded_)
        return;
    loaded_ = true;
    emit loadedChanged();
}

// Replaces the list wholesale. A missing or non-array value, or a single entry that is not an
// object, leaves it empty, and an empty list makes the next load() ask for the presets again.
void WatchModel::setPresetsFrom(const QJsonObject& reply)
{
    QList<Preset> read;
    const QJsonValue v = reply.value(QStringLiteral("presets"));
    if (v.isArray()) {
        for (const QJsonValue& p : v.toArray()) {
            if (!p.isObject()) {
                read.clear();
                break;
            }
            read.append(Preset(p.toObject()));
        }
    }
    presets_ = read;
    emit presetsChanged();
}

// All fields are assigned before the first signal, so a slot that reads several of them sees one
// consistent reply. A missing or mistyped message clears the old one instead of keeping it.
void WatchModel::apply(const QJsonObject& reply)
{
    folders_ = readWatchFolders(reply);
    const QJsonValue watching = reply.value(QStringLiteral("watching"));
    watching_ = watching.isBool() && watching.toBool();
    const QJsonValue message = reply.value(QStringLiteral("message"));
    message_ = message.isString() ? message.toString() : QString();
    emit foldersChanged();
    emit stateChanged();
    panel_.setFolders(folders_);
}

QCoro::Task<> WatchModel::load()
{
    QPointer<WatchModel> self(this);
    engine_.startBundled();
    // A task list that fails to load is told, but the folders still load.
    QString presetsFailure;
    // Presets are requested only while none are held, so a repeated load normally costs one
    // request instead of two.
    if (presets_.isEmpty()) {
        try {
            const QJsonObject reply = co_await engine_.call(QStringLiteral("presets"));
            if (!self)
                co_return;
            setPresetsFrom(reply);
        } catch (const EngineError& e) {
            if (!self)
                co_return;
            presetsFailure = e.text();
            setFailure(presetsFailure);
        }
    }
    try {
        const QJsonObject reply = co_await engine_.call(QStringLiteral("watch_state"));
        if (!self)
            co_return;
        apply(reply);
        // Passing the presets error here keeps it visible after the folders succeed; it is empty
        // when the presets loaded or were skipped, which clears any older failure.
        setFailure(presetsFailure);
    } catch (const EngineError& e) {
        if (!self)
            co_return;
        setFailure(e.text());
    }
    setLoaded();
}

// The arguments are taken by value because the coroutine resumes after the caller's own objects
// may be gone. On failure the folders, message and panel keep their last applied state.
QCoro::Task<> WatchModel::send(QString method, QJsonObject params)
{
    QPointer<WatchModel> self(this);
    try {
        const QJsonObject reply = co_await engine_.call(method, params);
        if (!self)
            co_return;
        apply(reply);
        setFailure({});
    } catch (const EngineError& e) {
        if (!self)
            co_return;
        setFailure(e.text());
    }
}

// The patch carries only the changed key, and the list is updated from the reply, not ahead of it.
QCoro::Task<> WatchModel::setEnabled(QString path, bool enabled)
{
    return send(
        QStringLiteral("watch_update"),
        {{QStringLiteral("path"), path}, {QStringLiteral("patch"), QJsonObject{{QStringLiteral("enabled"), enabled}}}});
}

QCoro::Task<> WatchModel::setPreset(QString path, QString preset)
{
    return send(
        QStringLiteral("watch_update"),
        {{QStringLiteral("path"), path}, {QStringLiteral("patch"), QJsonObject{{QStringLiteral("preset"), preset}}}});
}

// This reply holds presets and no folders, so it cannot go through send(): apply() would read it
// as an empty watch list.
QCoro::Task<> WatchModel::setFavorite(QString name, bool favorite)
{
    QPointer<WatchModel> self(this);
    const QJsonObject params{{QStringLiteral("name"), name}, {QStringLiteral("favorite"), favorite}};
    try {
        const QJsonObject reply = co_await engine_.call(QStringLiteral("preset_favorite"), params);
        if (!self)
            co_return;
        setPresetsFrom(reply);
    } catch (const EngineError& e) {
        if (!self)
            co_return;
        setFailure(e.text());
    }
}

std::optional<Preset> WatchModel::preset(const QString& name) const
{
    for (const Preset& p : presets_)
        if (p.name == name)
            return p;
    return std::nullopt;
}

void WatchModel::toggleDrawer(const QString& path, const QString& drawer)
{
    // One drawer per path: with "edit" open, "edit" again stores an empty string, while "activity"
    // replaces it. The key stays in the map after closing.
    open_.insert(path, open_.value(path).toString() == drawer ? QString() : drawer);
    emit openChanged();
}

QVariantMap WatchModel::presetRow(const QString& name) const
{
    const auto found = preset(name);
    return found ? found->rowData(false) : QVariantMap();
}

// The returned task is dropped. QCoro tasks start when called and run on without their handle, and
// the result reaches views through the signals.
void WatchModel::startLoad()
{
    load();
}

void WatchModel::addPaths(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    send(QStringLiteral("watch_add"), {{QStringLiteral("paths"), QJsonArray::fromStringList(paths)}});
}

void WatchModel::addChosen(const QStringList& paths)
{
    // The lambda captures nothing and takes copies as parameters, which live in the coroutine
    // frame; captures would die with the temporary lambda at the end of this statement.
    [](QPointer<WatchModel> self, QStringList paths) -> QCoro::Task<> {
        // Taken before the first wait, so the bookmark loop does not need the model to be alive.
        Engine& engine = self->engine_;
        const QJsonObject params{{QStringLiteral("paths"), QJsonArray::fromStringList(paths)}};
        co_await self->send(QStringLiteral("watch_add"), params);
        // The bookmarks are stored whether or not the folders were added.
        for (const QString& path : paths)
            co_await FolderRestore::remember(engine, path, QStringLiteral("watch"));
    }(QPointer<WatchModel>(this), paths);
}

void WatchModel::stopWatching(const QString& path)
{
    send(QStringLiteral("watch_remove"), {{QStringLiteral("path"), path}});
}

void WatchModel::startSetEnabled(const QString& path, bool enabled)
{
    setEnabled(path, enabled);
}
void WatchModel::startSetPreset(const QString& path, const QString& preset)
{
    setPreset(path, preset);
}
void WatchModel::startSetFavorite(const QString& name, bool favorite)
{
    setFavorite(name, favorite);
}

// Stores the bookmark, marks the chosen folder, offers a move if it differs from the card's
// folder, and reloads last. For card "/a" and choice "/b" the offer is from "/a" to "/b"; choosing
// "/a" itself makes no offer.
QCoro::Task<> WatchModel::grant(QString folder, QString chosen)
{
    QPointer<WatchModel> self(this);
    Engine& engine = engine_;
    co_await FolderRestore::remember(engine, chosen, QStringLiteral("watch"));
    if (!self)
        co_return;
    if (!chosen.isEmpty())
        FolderAccess::shared().set(chosen, FolderState::ok());
    if (!folder.isEmpty() && chosen != folder) {
        // Another folder was chosen: this folder is still not granted.
        moveOffer_ = {{QStringLiteral("from"), folder}, {QStringLiteral("to"), chosen}};
        emit moveOfferChanged();
    }
    co_await load();
}

void WatchModel::grantAccess(const QString& folder, const QString& chosen)
{
    grant(folder, chosen);
}

void WatchModel::declineMove()
{
    if (moveOffer_.isEmpty())
        return;
    moveOffer_.clear();
    emit moveOfferChanged();
}

void WatchModel::acceptMove()
{
    if (moveOffer_.isEmpty())
        return;
    const QString from = moveOffer_.value(QStringLiteral("from")).toString();
    const QString to = moveOffer_.value(QStringLiteral("to")).toString();
    // Clearing the offer before any request means a second call finds nothing to accept. Both
    // paths were copied out above because this empties the map.
    declineMove();
    [](QPointer<WatchModel> self, QString from, QString to) -> QCoro::Task<> {
        const QJsonObject add{{QStringLiteral("paths"), QJsonArray{to}}};
        co_await self->send(QStringLiteral("watch_add"), add);
        // send() reports an engine error only through the failure text and clears it on success,
        // so an empty text here means the add was applied.
        if (!self || !self->failure_.isEmpty())
            co_return; // the old watch stays when the new one failed
        const QJsonObject remove{{QStringLiteral("path"), from}};
        co_await self->send(QStringLiteral("watch_remove"), remove);
    }(QPointer<WatchModel>(this), from, to);
}
