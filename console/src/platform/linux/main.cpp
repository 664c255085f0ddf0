// vostrelane_console on Linux: the start-up sequence (single instance first,
// then notifications, process, the update set-up step, the shared Runtime, the
// commands) and the GTK event loop on the main thread.
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "app_window.hpp"
#include "command_bridge.hpp"
#include "linux_facilities.hpp"
#include "local_runtime.hpp"
#include "paths.hpp"
#include "restart.hpp"
#include "settings.hpp"
#include "single_instance.hpp"
#include "task_runtime.hpp"
#include "update/update_setup.hpp"

using namespace vostrelane;

namespace {

[[noreturn]] void fail_to_start(const std::string& description) {
    std::fprintf(stderr, "%s: %s\n", std::string(kFatalStartPrefix).c_str(), description.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

// The hand-over arrives on the listener's thread; the window belongs to the main one.
gboolean hand_over_on_main_thread(gpointer) {
    if (GtkWindow* window = linux_shell::window_labelled(std::string(kMainWindowLabel))) linux_shell::bring_back(window);
    return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
    remember_arguments(argc, argv);
    try {
        // 1-2. Single instance before everything else: a later copy hands over and ends.
        const auto instance = SingleInstance::claim_or_hand_over(user_data_folder(), kAppIdentifier, [argc, argv] {
            std::error_code no_folder;
            return hand_over_message({argv, argv + argc}, std::filesystem::current_path(no_folder));
        });
        if (!instance) return 0;

        if (!gtk_init_check(&argc, &argv)) throw std::runtime_error("cannot open the display");
        // The handed-over command line and folder are not used: the console has no options.
        instance->listen([](const std::string&) { g_idle_add(hand_over_on_main_thread, nullptr); });

        // 3-4. Notifications and the process facility (restart only).
        linux_shell::LinuxFacilities facilities;
        // 5. The update facility: only the copy that ROOT/current names updates
        // itself; any other answers "not allowed".
        update::UpdateFacility updates(update::update_setup_for_this_program());
        // 6. The one shared state, behind its FIFO asynchronous mutex.
        TaskRuntime tasks;
        SharedRuntime shared;
        // 7. The commands.
        CommandBridge bridge(tasks, shared, RuntimeSetup::for_this_console(), facilities, &updates);

        // 8. Build from the settings and run the event loop on this thread.
        // Once this copy shows its page, the versions it replaced can go.
        linux_shell::build_main_window(bridge, facilities, [&tasks, &updates] {
            asio::post(tasks.blocking(), [&updates] { updates.tidy(); });
        });
        gtk_main();

        // A started platform runs on; its handle is simply released. Commands
        // still waiting (a readiness wait) are abandoned with the process.
        std::fflush(nullptr);
        std::_Exit(0);
    } catch (const std::exception& error) {
        fail_to_start(error.what());
    }
}
