/*
 * Drives the launch as one coroutine: each awaited step ends before the next begins, and engine
 * replies become callback arguments. Each engine call has its own try block, so an EngineError
 * skips only the rest of that block. Engine and steps are held by reference and must outlive the
 * task.
 */
#include "LaunchSequence.h"

#include "Engine.h"
#include "EngineError.h"

QCoro::Task<> runLaunchTask(Engine& engine, const LaunchSteps& steps)
{
    if (steps.restoreFolders)
        co_await steps.restoreFolders();

    // Stays true when the call fails or `values` is not an object, so the icon is then shown.
    bool iconWanted = true;
    try {
        const QJsonObject result = co_await engine.call(QStringLiteral("settings_state"));
        const QJsonValue values = result.value(QStringLiteral("values"));
        if (values.isObject()) {
            const QJsonObject v = values.toObject();
            const QJsonValue appearance = v.value(QStringLiteral("appearance"));
            if (steps.applyAppearance)
                steps.applyAppearance(appearance.isString() ? appearance.toString() : QStringLiteral("system"));
            const QJsonValue icon = v.value(QStringLiteral("menu_bar_icon"));
            // Only a JSON false hides the icon; a missing value or the string "false" is not a
            // bool and gives true.
            iconWanted = !icon.isBool() || icon.toBool();
        }
    } catch (const EngineError&) {}
    if (steps.showMenuBarIcon)
        steps.showMenuBarIcon(iconWanted);
    if (steps.openMenuPanelForReview)
        steps.openMenuPanelForReview();

    try {
        const QJsonObject result = co_await engine.call(QStringLiteral("watch_state"));
        const QJsonValue folders = result.value(QStringLiteral("folders"));
        if (folders.isArray()) {
            const QJsonArray list = folders.toArray();
            // One entry that is not an object rejects the whole list; an empty array passes and is
            // handed on.
            const bool allObjects = std::all_of(list.begin(), list.end(),
                                                [](const QJsonValue& f) { return f.isObject(); });
            if (allObjects && steps.setPanelFolders)
                steps.setPanelFolders(list);
        }
    } catch (const EngineError&) {}

    if (steps.loadTokenCatalog)
        co_await steps.loadTokenCatalog();
    if (steps.loadChipCatalog)
        co_await steps.loadChipCatalog();
    if (steps.loadDisplayVersion)
        co_await steps.loadDisplayVersion();
}
