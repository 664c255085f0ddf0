// Command dispatch: the runtime's two commands and the shell facilities the page may call.
#include "command_bridge.hpp"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include "app_origin.hpp"
#include "settings.hpp"

namespace vostrelane {

namespace {

// Gives an empty string unless args is an object whose member is a string: {"title": 5}, a missing
// "title" or an array all give "".
std::string text_member(const nlohmann::json& args, const char* name) {
    if (!args.is_object()) return {};
    const auto found = args.find(name);
    return found != args.end() && found->is_string() ? found->get<std::string>() : std::string{};
}

// Exactly these four names go to run_update().
bool is_update_command(const std::string& command) {
    return command == "update.check" || command == "update.download" || command == "update.install" ||
           command == "update.download_and_install";
}

// No offer answers JSON null; a missing date becomes null rather than being left out.
nlohmann::json offer_json(const std::optional<update::UpdateOffer>& offer) {
    if (!offer) return nullptr;
    return {{"id", offer->id},
            {"version", offer->version},
            {"currentVersion", offer->current_version},
            {"body", offer->body},
            {"date", offer->date ? nlohmann::json(*offer->date) : nlohmann::json(nullptr)}};
}

}  // namespace

// The origin check comes first: a refused call never reaches the task runtime, and its reply runs
// at once on the caller's thread.
void CommandBridge::invoke(const std::string& page_uri, const std::string& command, const nlohmann::json& args,
                           Reply reply) {
    if (!is_app_origin_uri(page_uri)) {
        reply(CommandOutcome::fail(kNotFromAppOrigin));
        return;
    }
    asio::co_spawn(tasks_.tasks(), run(command, args),
                   [reply = std::move(reply)](std::exception_ptr failure, CommandOutcome outcome) {
                       // A thrown command still answers exactly once: a std::exception's message
                       // becomes the error text, anything else a fixed text.
                       if (failure) {
                           try {
                               std::rethrow_exception(failure);
                           } catch (const std::exception& error) {
                               outcome = CommandOutcome::fail(error.what());
                           } catch (...) {
                               outcome = CommandOutcome::fail("the command failed");
                           }
                       }
                       reply(std::move(outcome));
                   });
}

// Names are matched exactly in this order; any other name, including the "" of a malformed
// message, ends as "unknown command " followed by it.
asio::awaitable<CommandOutcome> CommandBridge::run(std::string command, nlohmann::json args) {
    if (command == "local_start") co_return co_await local_start(shared_, setup_, tasks_);
    if (command == "local_stop") co_return co_await local_stop(shared_, setup_, tasks_);
    // With an updater its running version answers; without one, the built-in kVersion.
    if (command == "app.version")
        co_return CommandOutcome::ok(updates_ ? updates_->running_version() : std::string(kVersion));
    // Desktop notifications need no permission: they are granted wherever the
    // OS layer can show them.
    const bool notifying = facilities_.notifications_available();
    if (command == "notification.permission") co_return CommandOutcome::ok(notifying);
    if (command == "notification.request_permission") co_return CommandOutcome::ok(notifying ? "granted" : "denied");
    if (command == "notification.show") {
        facilities_.show_notification(text_member(args, "title"), text_member(args, "body"));
        co_return CommandOutcome::ok();
    }
    // Reaching the failure below means both restart calls returned.
    if (command == "process.restart") {
        // An installed copy restarts through current, so an installed update runs.
        if (updates_ && updates_->updates_itself()) updates_->restart();
        facilities_.restart();
        co_return CommandOutcome::fail("the console could not restart itself");
    }
    if (is_update_command(command)) co_return co_await run_update(command, args);
    co_return CommandOutcome::fail("unknown command " + command);
}

// The callbacks hold facilities_ by reference, so the bridge must outlive the download; each sends
// an object with "event" and, for Started and Progress, "data" to the page under kDownloadEvents.
update::DownloadEvents CommandBridge::download_events() {
    auto& facilities = facilities_;
    update::DownloadEvents events;
    events.started = [&facilities](std::optional<std::uint64_t> length) {
        facilities.emit_event(kDownloadEvents,
                              {{"event", "Started"},
                               {"data", {{"contentLength", length ? nlohmann::json(*length) : nlohmann::json(nullptr)}}}});
    };
    events.progress = [&facilities](std::uint64_t chunk) {
        facilities.emit_event(kDownloadEvents, {{"event", "Progress"}, {"data", {{"chunkLength", chunk}}}});
    };
    events.finished = [&facilities] { facilities.emit_event(kDownloadEvents, {{"event", "Finished"}}); };
    return events;
}

// Every step blocks on the network or the disk: it runs on the blocking pool.
asio::awaitable<CommandOutcome> CommandBridge::run_update(const std::string& command, const nlohmann::json& args) {
    // Checked before any argument is read, so a build that cannot update refuses every update
    // command alike.
    if (!updates_ || !updates_->updates_itself()) co_return CommandOutcome::fail(update::kUpdateNotAllowed);
    auto* updates = updates_;
    const auto id = text_member(args, "id");
    if (command == "update.check")
        co_return CommandOutcome::ok(co_await tasks_.run_blocking([updates] { return offer_json(updates->check()); }));
    // "update.download_and_install" sets both flags, and the work downloads before it installs.
    const bool fetch = command == "update.download" || command == "update.download_and_install";
    const bool install = command == "update.install" || command == "update.download_and_install";
    // The work holds only pointers and references into this frame, which
    // outlives the wait. Built with GCC 12, a work that owned copies (a
    // temporary of the co_await expression) freed its copy of `id` twice.
    const auto events = download_events();
    // An exception from download or install leaves through this co_await, and invoke() turns it
    // into the error reply.
    co_await tasks_.run_blocking([updates, &id, fetch, install, &events] {
        if (fetch) updates->download(id, events);
        if (install) updates->install(id);
        return true;
    });
    co_return CommandOutcome::ok();
}

}  // namespace vostrelane
