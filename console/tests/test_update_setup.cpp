// The test programs: the release settings, overridden by update-test.json.
#include "paths.hpp"
#include "update/update_setup.hpp"

namespace vostrelane::update {

UpdateSetup update_setup_for_this_program() {
    const auto folder = executable_folder();
    return with_test_settings(release_update_setup(folder, user_data_folder()), folder);
}

}  // namespace vostrelane::update
