/*
 * Parses a release manifest and decides whether it offers an update for this platform.
 * judge_manifest throws manifest_refused for a body it cannot accept. It returns nothing when the
 * manifest is sound but offers nothing newer for this platform.
 */
#include "update/manifest.hpp"

#include <nlohmann/json.hpp>

#include "update/update_error.hpp"
#include "update/version.hpp"

namespace vostrelane::update {

namespace {

// Absent and null both count as no value. Any other type that is not a string is refused rather
// than converted.
std::optional<std::string> optional_text(const nlohmann::json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end() || found->is_null()) return std::nullopt;
    if (!found->is_string()) throw manifest_refused(std::string(name) + " is not a text");
    return found->get<std::string>();
}

std::string required_text(const nlohmann::json& object, const char* name) {
    auto text = optional_text(object, name);
    if (!text) throw manifest_refused(std::string(name) + " is missing");
    return *text;
}

}  // namespace

std::optional<Release> judge_manifest(std::string_view body, std::string_view running, std::string_view platform) {
    if (body.size() > kManifestLimit) throw manifest_refused("it is larger than 1 MiB");
    // With exceptions turned off, nlohmann::json marks input it cannot parse as discarded instead
    // of throwing.
    const auto manifest = nlohmann::json::parse(body, nullptr, false);
    if (manifest.is_discarded() || !manifest.is_object()) throw manifest_refused("it is not a JSON object");

    Release release;
    release.version = required_text(manifest, "version");
    const auto offered = parse_version(release.version);
    if (!offered) throw manifest_refused("the version is not a semantic version");
    const auto current = parse_version(running);
    if (!current) throw manifest_refused("the running version is not a semantic version");

    // Both versions are checked before the platforms are looked at, so a bad version is refused
    // even when nothing would be offered.
    const auto platforms = manifest.find("platforms");
    if (platforms == manifest.end() || !platforms->is_object()) return std::nullopt;
    const auto entry = platforms->find(std::string(platform));
    if (entry == platforms->end()) return std::nullopt;
    // An offer equal to or older than the running one, such as 1.2.0 against 1.2.0, yields nothing
    // before the shape of the entry is judged.
    if (compare_versions(*offered, *current) <= 0) return std::nullopt;
    if (!entry->is_object()) throw manifest_refused("the entry for this platform is not an object");

    release.url = required_text(*entry, "url");
    if (release.url.rfind("https://", 0) != 0) throw manifest_refused("the package address is not https://");
    release.signature = required_text(*entry, "signature");
    release.notes = optional_text(manifest, "notes").value_or("");
    release.date = optional_text(manifest, "pub_date");
    return release;
}

}  // namespace vostrelane::update
