/*
 * Serves requests on the library of tasks. Each handler opens a library on the context's store, so
 * no library object is shared between requests. Handlers that change something are small functions
 * wrapped by one of two templates: the wrapper opens the library, runs the change and builds the
 * reply from the library afterwards. The change itself returns just the sentence to show, and
 * those that make a task also hand back its name.
 */
#include "methods/methods.hpp"

#include "protocol/context.hpp"
#include "protocol/params.hpp"
#include "protocol/registry.hpp"
#include "tasks/store.hpp"

namespace dw::engine {

namespace {

// Puts curly double quotes around a task name for use inside a message.
std::string inQuotes(const std::string& name)
{
    return "\u201c" + name + "\u201d";
}

// Every library write answers with the whole library and a line on what changed.
template <class Change> Handler libraryWrite(Change change)
{
    // The change is captured by value because the handler outlives this call: it stays in the
    // registry.
    return [change](const Json& params, Context& context) -> Json {
        tasks::Library library(context.store());
        // The change has to run before the reply is built, so that the reply shows the library as
        // it is now. If it throws, no reply is made.
        const std::string message = change(params, library);
        return library.reply(message);
    };
}

// A write that makes a task also answers its name under `created`, so the caller
// never has to guess it from the order of the list.
template <class Make> Handler libraryCreate(Make make)
{
    // Works like libraryWrite, with one more argument that the function must fill with the new
    // task's name; left alone, it would be answered as an empty text.
    return [make](const Json& params, Context& context) -> Json {
        tasks::Library library(context.store());
        std::string created;
        const std::string message = make(params, library, created);
        Json reply = library.reply(message);
        reply["created"] = created;
        return reply;
    };
}

} // namespace

void registerTaskMethods(Registry& registry)
{
    registry.add("presets", [](const Json&, Context& context) -> Json {
        // Reading uses the same reply as the writes, with an empty message because nothing
        // changed.
        tasks::Library library(context.store());
        return library.reply("");
    });

    registry.add("preset_detail", [](const Json& params, Context& context) -> Json {
        tasks::Library library(context.store());
        return library.detail(requireString(params, "name"));
    });

    registry.add("preset_new", libraryCreate([](const Json&, tasks::Library& library, std::string& created) {
                     // The library picks the name, so it is known only after the call; the message
                     // and the reply both use it.
                     created = library.create();
                     return "Made " + inQuotes(created) + ".";
                 }));

    registry.add("preset_apply", libraryWrite([](const Json& params, tasks::Library& library) {
                     // The name is read first, so a request without one fails before the library
                     // is touched.
                     const std::string name = requireString(params, "name");
                     library.apply(name);
                     return inQuotes(name) + " is now the active task.";
                 }));

    registry.add("preset_favorite", libraryWrite([](const Json& params, tasks::Library& library) {
                     const std::string name = requireString(params, "name");
                     // The caller states the wanted value instead of asking for a switch, so
                     // repeating a request asks for the same state.
                     const bool favorite = requireBool(params, "favorite");
                     library.setFavorite(name, favorite);
                     return favorite ? "Added " + inQuotes(name) + " to favourites."
                                     : "Removed " + inQuotes(name) + " from favourites.";
                 }));

    registry.add("preset_reset", libraryWrite([](const Json& params, tasks::Library& library) {
                     const std::string name = requireString(params, "name");
                     library.reset(name);
                     return "Restored the original settings of " + inQuotes(name) + ".";
                 }));

    registry.add("preset_rename", libraryWrite([](const Json& params, tasks::Library& library) {
                     const std::string name = requireString(params, "name");
                     // The library returns the name the task ended up with, which may differ from
                     // the one asked for, so the message uses the returned one.
                     const std::string to = library.rename(name, requireString(params, "to"));
                     // No change gives an empty message. It is a std::string and not "" because
                     // both returns of the lambda must have the same type.
                     if (to == name)
                         return std::string();
                     return "Renamed " + inQuotes(name) + " to " + inQuotes(to) + ".";
                 }));

    registry.add("preset_duplicate",
                 libraryCreate([](const Json& params, tasks::Library& library, std::string& created) {
                     const std::string name = requireString(params, "name");
                     // The new name comes from the library; the message names both the copy and
                     // its source.
                     created = library.duplicate(name);
                     return "Made " + inQuotes(created) + ", a copy of " + inQuotes(name) + ".";
                 }));

    registry.add("preset_update", libraryWrite([](const Json& params, tasks::Library& library) {
                     const std::string name = requireString(params, "name");
                     // The patch is required and is checked before the update starts.
                     library.update(name, requireObject(params, "patch"));
                     // The description stands beside the patch, not in it. When it is absent or
                     // not text the stored one is left alone, while an empty text is passed on.
                     if (const auto it = params.find("description"); it != params.end() && it->is_string())
                         library.setDescription(name, it->get<std::string>());
                     return "Saved " + inQuotes(name) + ".";
                 }));

    registry.add("preset_delete", libraryWrite([](const Json& params, tasks::Library& library) {
                     const std::string name = requireString(params, "name");
                     // Has to be asked before the removal, since afterwards the library can no
                     // longer name this task as the active one.
                     const bool wasActive = library.active() == name;
                     library.remove(name);
                     std::string message = "Deleted " + inQuotes(name) + ".";
                     // Deleting the active “Scans” when “Letters” takes over gives: Deleted
                     // “Scans”. “Letters” is now the active task. If no task is active afterwards,
                     // the first sentence stands alone.
                     if (wasActive && !library.active().empty()) {
                         message += ' ';
                         message += inQuotes(library.active());
                         message += " is now the active task.";
                     }
                     return message;
                 }));
}

} // namespace dw::engine
