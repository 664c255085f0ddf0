/*
 * Runs the update steps check, download and install, and offers restart and tidy once a root is
 * known. `check`, `download` and `install` each take `one_step`, so they run one at a time and are
 * refused when there is no installation root. `state_` guards `held_` (the current offer, its
 * release and, once downloaded, its package) and `previous_`. Each step copies what it needs under
 * `state_` and does the slow work without it. A later check replaces `held_`, so an earlier
 * offer's id is refused, and install drops the offer whether it succeeds or fails.
 */
#include "update/update_facility.hpp"

#include <sodium.h>

#include <array>

#include "restart.hpp"
#include "update/installation.hpp"
#include "update/minisign.hpp"
#include "update/update_error.hpp"

namespace fs = std::filesystem;

namespace vostrelane::update {

namespace {

// Makes an offer id from 16 random bytes as 32 hex characters; the 33rd char is the terminator
// `sodium_bin2hex` writes.
std::string fresh_id() {
    if (sodium_init() < 0) throw UpdateError("the update could not be prepared");
    std::array<unsigned char, 16> bytes;
    randombytes_buf(bytes.data(), bytes.size());
    std::array<char, 33> text;
    sodium_bin2hex(text.data(), text.size(), bytes.data(), bytes.size());
    return text.data();
}

// Opens the package read-only and hands it to `verify_file` with the release's signature, the
// configured public key, the release version and this platform.
void verify(const fs::path& package, const UpdateSetup& setup, const Release& release) {
    ReadOnlyFile file(package);
    if (!file.valid()) throw package_refused("the downloaded package is gone");
    verify_file(file, parse_signature(release.signature), parse_public_key(setup.public_key), release.version,
                kThisPlatform);
}

}  // namespace

std::unique_lock<std::mutex> UpdateFacility::one_step() {
    if (!updates_itself()) throw UpdateError(kUpdateNotAllowed);
    // A step that arrives while another runs fails at once instead of waiting behind it.
    std::unique_lock lock(step_, std::try_to_lock);
    if (!lock) throw UpdateError("another update step is under way");
    return lock;
}

// Callers must hold `state_`; the returned reference is only good while they do. An id from a
// superseded or dropped offer is refused.
const UpdateFacility::Held& UpdateFacility::held(const std::string& id) const {
    if (!held_ || held_->id != id) throw UpdateError("check again: the update is no longer in hand");
    return *held_;
}

fs::path UpdateFacility::package_path(const Release& release) const {
    // For example, version 1.4.0 gives `<downloads>/vostrelane-1.4.0-<platform>.tar.gz`, so the
    // same release always maps to the same file.
    return setup_.downloads / ("vostrelane-" + release.version + "-" + std::string(kThisPlatform) + ".tar.gz");
}

std::optional<UpdateOffer> UpdateFacility::check() {
    const auto step = one_step();
    // Fetching and judging happen before `state_` is taken, so the network wait never holds it.
    const auto body = fetch_text(setup_.endpoint, kManifestLimit, setup_.limits);
    auto release = judge_manifest(body, setup_.running_version);
    std::lock_guard lock(state_);
    if (!release) {
        // With nothing newer, the earlier offer is dropped, so its id stops working.
        held_.reset();
        return std::nullopt;
    }
    UpdateOffer offer{fresh_id(), release->version, setup_.running_version, release->notes, release->date};
    // Every check issues a new id, and no package is held yet.
    held_ = Held{offer.id, std::move(*release), std::nullopt};
    return offer;
}

void UpdateFacility::download(const std::string& id, const DownloadEvents& events) {
    const auto step = one_step();
    Release release;
    {
        std::lock_guard lock(state_);
        // Copied so the download runs without holding `state_`.
        release = held(id).release;
    }
    std::error_code ignored;
    // Errors are ignored here.
    fs::create_directories(setup_.downloads, ignored);
    const auto package = package_path(release);
    download_file(release.url, package, setup_.limits, events);
    try {
        verify(package, setup_, release);
    } catch (...) {
        fs::remove(package, ignored);
        throw;
    }
    std::lock_guard lock(state_);
    // The package is recorded only if the same offer is still held.
    if (held_ && held_->id == id) held_->package = package;
}

void UpdateFacility::install(const std::string& id) {
    const auto step = one_step();
    Release release;
    fs::path package;
    {
        std::lock_guard lock(state_);
        const auto& kept = held(id);
        // Install needs a download that passed verification first.
        if (!kept.package) throw UpdateError("the update has not been downloaded");
        release = kept.release;
        package = *kept.package;
    }
    std::error_code ignored;
    // Read before installing, so restart can point `current` back at it. `root` is set because
    // `one_step` passed.
    const auto previous = current_version(*setup_.root);
    try {
        // Checked again on the very file that is then unpacked.
        ReadOnlyFile file(package);
        if (!file.valid()) throw package_refused("the downloaded package is gone");
        // Verifying the same open file that `install_package` unpacks means the bytes checked are
        // the bytes installed.
        verify_file(file, parse_signature(release.signature), parse_public_key(setup_.public_key),
                    release.version, kThisPlatform);
        install_package(file, *setup_.root, release.version);
    } catch (...) {
        // On any failure the package is removed and the offer dropped, so the page must check
        // again. `previous_` is left as it was.
        fs::remove(package, ignored);
        std::lock_guard lock(state_);
        held_.reset();
        throw;
    }
    fs::remove(package, ignored);
    std::lock_guard lock(state_);
    held_.reset();
    // Set only after a successful install; restart uses it to roll back.
    previous_ = previous;
}

void UpdateFacility::restart() {
    // Without an installation root, `restart_program` is tried; if control comes back, that counts
    // as failure.
    if (!setup_.root) {
        restart_program();
        throw UpdateError("the console could not restart itself");
    }
    // Returns only when the exec failed, with its reason.
    const auto failure = exec_program(*setup_.root / "current" / kProgramName);
    std::lock_guard lock(state_);
    if (previous_) {
        try {
            // Errors are swallowed so the reported failure stays the exec failure.
            point_current(*setup_.root, *previous_);
        } catch (...) {
        }
    }
    throw UpdateError("the console could not restart itself: " + failure);
}

}  // namespace vostrelane::update

namespace vostrelane::update {

void UpdateFacility::tidy() {
    if (setup_.root) remove_other_versions(*setup_.root);
}

}  // namespace vostrelane::update
