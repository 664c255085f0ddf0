// A DACL with one ACE for this process's user.
#include "pipe_security.hpp"

#include "user_sid.hpp"
#include "windows_text.hpp"

namespace vostrelane::windows {

SameUserOnly::SameUserOnly() {
    auto user = this_user();
    // Sized for the ACL header, one ACE, and this user's SID.
    const DWORD size = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + static_cast<DWORD>(user.size());
    acl_.resize(size);
    auto* acl = reinterpret_cast<ACL*>(acl_.data());
    if (!::InitializeAcl(acl, size, ACL_REVISION) ||
        !::AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, user.data()) ||
        !::InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) ||
        !::SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE))
        throw_last_error("the hand-over pipe's access list cannot be made");
    // Does not mark handles as inheritable. The descriptor points into acl_, and attributes_
    // points to descriptor_, so these pointers stay valid only while the object stays where it is.
    attributes_ = {sizeof(SECURITY_ATTRIBUTES), &descriptor_, FALSE};
}

}  // namespace vostrelane::windows
