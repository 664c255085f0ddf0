// Security attributes that admit this user alone: the DACL holds one ACE,
// full access for this process's token user.
#pragma once

#include <windows.h>

#include <vector>

namespace vostrelane::windows {

class SameUserOnly {
public:
    SameUserOnly();  // throws std::system_error
    SECURITY_ATTRIBUTES* attributes() { return &attributes_; }
    const ACL* dacl() const { return reinterpret_cast<const ACL*>(acl_.data()); }

private:
    std::vector<unsigned char> acl_;
    SECURITY_DESCRIPTOR descriptor_{};
    SECURITY_ATTRIBUTES attributes_{};
};

}  // namespace vostrelane::windows
