// For bench/update_memory.py: runs the update facility's check, download (with
// its signature check) and install against a channel, and prints the peak
// resident memory of each step as JSON.
//
//   console_update_memory_probe ENDPOINT PUBLIC_KEY CA_FILE ROOT DOWNLOADS
//
// ROOT must hold versions/0.1.2 with current naming it.
#include <fstream>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "update/update_facility.hpp"

namespace {

// VmHWM of this process, in kB.
long peak_resident_kb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Starts a fresh peak, so that each step is measured on its own.
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace

int main(int argc, char** argv) {
    using namespace vostrelane::update;
    if (argc != 6) {
        std::cerr << "usage: console_update_memory_probe ENDPOINT PUBLIC_KEY CA_FILE ROOT DOWNLOADS\n";
        return 2;
    }
    UpdateSetup setup;
    setup.running_version = "0.1.2";
    setup.endpoint = argv[1];
    setup.public_key = argv[2];
    setup.limits.ca_file = argv[3];
    setup.root = argv[4];
    setup.downloads = argv[5];
    try {
        UpdateFacility facility(setup);
        const auto offer = facility.check();
        if (!offer) throw std::runtime_error("the channel offers nothing newer");
        nlohmann::json peaks;
        peaks["before_kb"] = peak_resident_kb();
        std::uint64_t received = 0;
        DownloadEvents events{[](auto) {}, [&received](std::uint64_t chunk) { received += chunk; }, [] {}};
        reset_peak();
        facility.download(offer->id, events);
        peaks["download_kb"] = peak_resident_kb();
        reset_peak();
        facility.install(offer->id);
        peaks["install_kb"] = peak_resident_kb();
        peaks["received"] = received;
        std::cout << peaks.dump() << "\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "console_update_memory_probe: " << error.what() << "\n";
        return 1;
    }
}
