// Command dispatch: the runtime's two commands and the shell facilities the page may call.
#include "command_bridge.hpp"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include "app_origin.hpp"
#include "settings.hpp"

namespace vostrelane {

namespace {

std::string text_member(const nlohmann::json& args, const char* name) {
    if (!args.is_object()) return {};
    const auto found = args.find(name);
    return found != args.end() && found->is_string() ? found->get<std::string>() : std::string{};
}

bool is_update_command(const std::string& command) {
    return command == "update.check" || command == "update.download" || command == "update.install" ||
           command == "update.download_and_install";
}

}  // namespace

void CommandBridge::invoke(const std::string& page_uri, const std::string& command, const nlohmann::json& args,
                           Reply reply) {
    if (!is_app_origin_uri(page_uri)) {
        reply(CommandOutcome::fail(kNotFromAppOrigin));
        return;
    }
    asio::co_spawn(tasks_.tasks(), run(command, args),
                   [reply = std::move(reply)](std::exception_ptr failure, CommandOutcome outcome) {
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

asio::awaitable<CommandOutcome> CommandBridge::run(std::string command, nlohmann::json args) {
    if (command == "local_start") co_return co_await local_start(shared_, setup_, tasks_);
    if (command == "local_stop") co_return co_await local_stop(shared_, setup_, tasks_);
    if (command == "app.version") co_return CommandOutcome::ok(std::string(kVersion));
    // Desktop notifications need no permission here: they are always granted.
    if (command == "notification.permission") co_return CommandOutcome::ok(true);
    if (command == "notification.request_permission") co_return CommandOutcome::ok("granted");
    if (command == "notification.show") {
        facilities_.show_notification(text_member(args, "title"), text_member(args, "body"));
        co_return CommandOutcome::ok();
    }
    if (command == "process.restart") {
        facilities_.restart();
        co_return CommandOutcome::fail("the console could not restart itself");
    }
    if (is_update_command(command)) co_return CommandOutcome::fail(kUpdateNotAllowed);
    co_return CommandOutcome::fail("unknown command " + command);
}

}  // namespace vostrelane
