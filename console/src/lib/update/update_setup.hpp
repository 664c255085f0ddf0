// The update facility's set-up for this program.
#pragma once

#include <filesystem>

#include "update/update_facility.hpp"

namespace vostrelane::update {

// The release settings, this program's installation (if it is the copy that
// ROOT/current names) and <data folder>/updates for downloads.
UpdateSetup release_update_setup(const std::filesystem::path& program_folder,
                                 const std::filesystem::path& data_folder);

// Test programs only: update-test.json beside the program (`version`,
// `endpoint`, `public_key`, `ca_file`, each optional) overrides the release
// settings. Throws std::runtime_error for a file that is not a JSON object.
UpdateSetup with_test_settings(UpdateSetup setup, const std::filesystem::path& program_folder);

// Defined once per program: the release programs take the release settings,
// the test programs add with_test_settings.
UpdateSetup update_setup_for_this_program();

}  // namespace vostrelane::update
