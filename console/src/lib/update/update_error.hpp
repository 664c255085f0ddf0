// The update facility's one failure type. Its texts come from a fixed
// vocabulary, so the page can tell a refused package from a build that does
// not update itself.
#pragma once

#include <stdexcept>
#include <string>

namespace vostrelane::update {

class UpdateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline UpdateError network_error(const std::string& detail) { return UpdateError("network error: " + detail); }
inline UpdateError signature_error(const std::string& detail) {
    return UpdateError("signature check failed: " + detail);
}
inline UpdateError manifest_refused(const std::string& detail) {
    return UpdateError("the release manifest was refused: " + detail);
}
inline UpdateError package_refused(const std::string& detail) {
    return UpdateError("the update package was refused: " + detail);
}

}  // namespace vostrelane::update
