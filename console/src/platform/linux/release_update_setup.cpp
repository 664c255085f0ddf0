// The delivered program: the release settings only.
#include "paths.hpp"
#include "update/update_setup.hpp"

namespace vostrelane::update {

UpdateSetup update_setup_for_this_program() {
    return release_update_setup(executable_folder(), user_data_folder());
}

}  // namespace vostrelane::update
