// The update facility against a local HTTPS download server: every refusal
// leaves the installation as it was; a good package swaps current.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <vector>
#include <string>

#include <future>
#include <mutex>

#include "command_bridge.hpp"
#include "minisign_tools.hpp"
#include "update/installation.hpp"
#include "update/update_error.hpp"
#include "update/update_facility.hpp"

namespace fs = std::filesystem;
using namespace vostrelane::update;
using namespace vostrelane::testing;

namespace {

void run(const std::string& command) {
    // The shell's output is discarded and its status must be 0, so a non-zero exit or a shell that
    // cannot start fails the test. The assertion returns only from run, not from the calling
    // function.
    ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
}

void write_file(const fs::path& path, const std::string& text, fs::perms mode = fs::perms(0644)) {
    // Parent folders are created first. The mode is set explicitly afterwards, so the result does
    // not depend on the umask.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    fs::permissions(path, mode);
}

// Everything below `root` that a failed update must not change.
std::map<std::string, std::string> snapshot(const fs::path& root) {
    // Maps each path relative to root to its mode, plus the link target for a symlink or a hash of
    // the contents for a regular file. Two equal snapshots mean no entry was added, removed,
    // re-linked, re-moded or rewritten (up to hash collisions). lstat keeps links from being
    // followed.
    std::map<std::string, std::string> seen;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const auto& path = it->path();
        struct stat info{};
        ::lstat(path.c_str(), &info);
        std::string what = std::to_string(info.st_mode);
        if (S_ISLNK(info.st_mode)) what += " -> " + fs::read_symlink(path).string();
        else if (S_ISREG(info.st_mode)) what += " " + std::to_string(std::hash<std::string>{}(read_file(path)));
        seen[path.lexically_relative(root).string()] = what;
    }
    return seen;
}

// One download server process, stopped with the object.
class Server {
public:
    Server(const fs::path& folder, const fs::path& certs, const std::string& knobs) {
        // argv is python3, the server script, the served folder, the certificate and the key, then
        // knobs split on whitespace.
        std::vector<std::string> words{"python3", VOSTRELANE_UPDATE_SERVER, folder.string(), (certs / "server.pem").string(),
                                       (certs / "server.key").string()};
        std::istringstream extra(knobs);
        for (std::string word; extra >> word;) words.push_back(word);
        std::vector<char*> argv;
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        int out[2];
        // O_CLOEXEC keeps both pipe ends out of the child. The dup2 onto descriptor 1 makes a copy
        // without that flag, so the child still writes its stdout into the pipe.
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        ::posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        std::string line;
        // Blocks until the server prints its first line, reading one byte at a time so nothing
        // past the newline is consumed. If the pipe fails or the server prints nothing, port stays
        // 0.
        for (char c; ::read(out[0], &c, 1) == 1 && c != '\n';) line += c;
        ::close(out[0]);
        if (!line.empty()) port_ = std::stoi(line);
    }
    ~Server() {
        // SIGTERM followed by waitpid reaps the server, so no process is left behind and it stops
        // serving before the next case starts.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    int port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

class UpdateFacilityTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        base_ = fs::temp_directory_path() / ("vostrelane-update-" + std::to_string(::getpid()));
        fs::remove_all(base_);
        fs::create_directories(base_ / "certs");
        // Opens a single quote and ends in a slash. Each use appends a file name and the closing
        // quote, giving shell-quoted paths such as '…/certs/ca.key'.
        const auto certs = "'" + (base_ / "certs").string() + "/";
        // A throw-away certificate authority and a server certificate for 127.0.0.1.
        run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 -subj /CN=test-ca "
            "-keyout " + certs + "ca.key' -out " + certs + "ca.pem'");
        run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj /CN=127.0.0.1 "
            "-keyout " + certs + "server.key' -out " + certs + "server.csr'");
        write_file(base_ / "certs" / "san.ext", "subjectAltName=IP:127.0.0.1\n");
        run("openssl x509 -req -days 1 -in " + certs + "server.csr' -CA " + certs + "ca.pem' -CAkey " + certs +
            "ca.key' -CAcreateserial -extfile " + certs + "san.ext' -out " + certs + "server.pem'");
        keys_ = make_key_pair(base_, "release");
        other_ = make_key_pair(base_, "other");
        // The layout of 0.1.3, packed by the release script.
        const auto layout = base_ / "layout";
        write_file(layout / kProgramName, "#!/bin/sh\necho 0.1.3\n", fs::perms(0755));
        write_file(layout / "runtime" / "app" / "app" / "cli.py", "print('0.1.3')\n");
        // Bytes that do not compress, so that the package is some 300 kB.
        std::string noise(300000, '\0');
        // A fixed seed gives the same noise on every run; each byte is the top byte of the state
        // after one step.
        std::uint32_t state = 12345;
        for (auto& byte : noise) byte = static_cast<char>((state = state * 1664525u + 1013904223u) >> 24);
        write_file(layout / "runtime" / "noise.bin", noise);
        // A relative link inside the package, which the good-package test finds unchanged after
        // installing.
        fs::create_symlink("app/cli.py", layout / "runtime" / "app" / "cli-link");
        run("'" VOSTRELANE_PACKAGE_SCRIPT "' '" + layout.string() + "' '" + (base_ / "good.tar.gz").string() + "'");
    }
    static void TearDownTestSuite() { fs::remove_all(base_); }

    void SetUp() override {
        // Each test gets its own folder named after the test. The installation root holds
        // versions/0.1.2 with current as a relative link to it, next to an empty folder for the
        // server to offer.
        case_ = base_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(case_);
        root_ = case_ / "root";
        write_file(root_ / "versions" / "0.1.2" / kProgramName, "#!/bin/sh\necho 0.1.2\n", fs::perms(0755));
        fs::create_symlink("versions/0.1.2", root_ / "current");
        fs::create_directories(case_ / "serve");
    }

    // Serves `package` with a manifest for `version`, signed as `comment` says.
    void publish(const fs::path& package, const std::string& version, const std::string& signature,
                 const std::string& platform = "linux-x86_64", const std::string& scheme = "https") {
        // The manifest keeps the literal PORT, because the server's port is known only after the
        // Server starts; facility substitutes it.
        fs::copy_file(package, case_ / "serve" / "package.tar.gz", fs::copy_options::overwrite_existing);
        manifest_ = R"({"version":")" + version + R"(","notes":"Better.","pub_date":"2026-12-01","platforms":{")" +
                    platform + R"(":{"url":")" + scheme + "://127.0.0.1:PORT/package.tar.gz" + R"(","signature":")" +
                    signature + R"("}}})";
    }
    // Signs a copy in the case folder, with the release keys unless others are given. The comment
    // carries version and platform, and the refusal cases show that a signed version differing
    // from the offered one is refused.
    std::string sign(const fs::path& package, const std::string& comment = "version:0.1.3 platform:linux-x86_64",
                     const KeyPair* keys = nullptr) {
        const auto copy = case_ / "to-sign.tar.gz";
        fs::copy_file(package, copy, fs::copy_options::overwrite_existing);
        return sign_file(keys ? *keys : keys_, copy, comment);
    }
    // Runs the package-making script for the given kind of broken package and returns the path it
    // wrote.
    std::string craft(const std::string& kind) {
        const auto out = case_ / (kind + ".tar.gz");
        run("python3 '" VOSTRELANE_UPDATE_PACKAGES "' " + kind + " '" + out.string() + "'");
        return out.string();
    }

    UpdateFacility facility(int port, bool trusted = true, std::uint64_t limit = std::uint64_t{1} << 30) {
        // Every PORT is replaced before latest.json is written, so both the manifest's address and
        // the package address point at this server.
        auto manifest = manifest_;
        for (auto at = manifest.find("PORT"); at != std::string::npos; at = manifest.find("PORT"))
            manifest.replace(at, 4, std::to_string(port));
        write_file(case_ / "serve" / "latest.json", manifest);
        UpdateSetup setup;
        setup.running_version = "0.1.2";
        setup.endpoint = "https://127.0.0.1:" + std::to_string(port) + "/latest.json";
        setup.public_key = keys_.public_setting;
        setup.limits.connect_timeout = std::chrono::seconds(5);
        setup.limits.low_speed_time = std::chrono::seconds(5);
        setup.limits.package_limit = limit;
        // Without the test authority's certificate the server's certificate cannot be verified,
        // which the untrusted certificate case expects to end in a network error.
        if (trusted) setup.limits.ca_file = (base_ / "certs" / "ca.pem").string();
        setup.root = root_;
        setup.downloads = case_ / "updates";
        return UpdateFacility(setup);
    }

    // Check, download and install; the refusal's text, "no update" or "installed".
    std::string update(UpdateFacility& updates, std::uint64_t* got = nullptr,
                       std::optional<std::uint64_t>* length = nullptr) {
        // Turns the whole flow into one string: "no update" when check offers nothing, "installed"
        // after install, or the text of any UpdateError. got is added to, not set, so the caller
        // must start it at 0. Other exceptions pass through.
        try {
            const auto offer = updates.check();
            if (!offer) return "no update";
            DownloadEvents events;
            events.started = [&](std::optional<std::uint64_t> total) { if (length) *length = total; };
            events.progress = [&](std::uint64_t chunk) { if (got) *got += chunk; };
            updates.download(offer->id, events);
            updates.install(offer->id);
            return "installed";
        } catch (const UpdateError& error) {
            return error.what();
        }
    }

    static inline fs::path base_;
    static inline KeyPair keys_, other_;
    fs::path case_, root_;
    std::string manifest_;
};

}  // namespace

TEST_F(UpdateFacilityTest, AGoodPackageSwapsCurrentAndProgressSumsToItsSize) {
    const auto good = base_ / "good.tar.gz";
    publish(good, "0.1.3", sign(good));
    Server server(case_ / "serve", base_ / "certs", "");
    auto updates = facility(server.port());
    const auto offer = updates.check();
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->version, "0.1.3");
    EXPECT_EQ(offer->current_version, "0.1.2");
    EXPECT_EQ(offer->body, "Better.");
    EXPECT_EQ(offer->date, "2026-12-01");

    std::uint64_t got = 0;
    std::optional<std::uint64_t> length;
    EXPECT_EQ(update(updates, &got, &length), "installed");
    // The progress chunks add up to the package's size, and started reported that same size as the
    // length.
    EXPECT_EQ(got, fs::file_size(good));
    EXPECT_EQ(length, fs::file_size(good));
    EXPECT_EQ(fs::read_symlink(root_ / "current"), "versions/0.1.3");
    EXPECT_EQ(read_file(root_ / "current" / kProgramName), "#!/bin/sh\necho 0.1.3\n");
    EXPECT_EQ(fs::read_symlink(root_ / "versions" / "0.1.3" / "runtime" / "app" / "cli-link"), "app/cli.py");
    // The downloaded package is removed once it is installed.
    EXPECT_TRUE(fs::is_empty(case_ / "updates"));  // the package is gone once installed

    // Only the version that current names survives.
    remove_other_versions(root_);
    EXPECT_FALSE(fs::exists(root_ / "versions" / "0.1.2"));
    EXPECT_TRUE(fs::exists(root_ / "versions" / "0.1.3" / kProgramName));
}

// The events the bridge hands to the page, as the page's listeners get them.
class EventRecorder final : public vostrelane::ShellFacilities {
public:
    void show_notification(const std::string&, const std::string&) override {}
    void restart() override {}
    // Events can come from the bridge's task threads while the test reads them, so every access
    // takes the mutex.
    void emit_event(const std::string& name, const nlohmann::json& payload) override {
        std::lock_guard lock(mutex);
        events.emplace_back(name, payload);
    }
    std::mutex mutex;
    std::vector<std::pair<std::string, nlohmann::json>> events;
};

// As the page calls it: check, download with its events, install, each a step of its own.
TEST_F(UpdateFacilityTest, TheBridgeRunsTheStepsThePageAsksFor) {
    const auto good = base_ / "good.tar.gz";
    publish(good, "0.1.3", sign(good));
    Server server(case_ / "serve", base_ / "certs", "");
    auto updates = facility(server.port());
    vostrelane::TaskRuntime tasks{2, 2};
    vostrelane::SharedRuntime shared;
    EventRecorder page;
    vostrelane::CommandBridge bridge(tasks, shared, vostrelane::RuntimeSetup{}, page, &updates);
    // Each call blocks until the bridge calls back with its outcome. The promise lives on this
    // call's stack, which the blocking get keeps alive until then.
    const auto call = [&bridge](const std::string& command, const nlohmann::json& args) {
        std::promise<vostrelane::CommandOutcome> answered;
        bridge.invoke("vostrelane://app/index.html", command, args,
                      [&](vostrelane::CommandOutcome outcome) { answered.set_value(std::move(outcome)); });
        return answered.get_future().get();
    };

    const auto offer = call("update.check", nlohmann::json::object());
    ASSERT_TRUE(offer.succeeded()) << offer.error.value_or("");
    ASSERT_EQ(offer.value["version"], "0.1.3");
    // The offer's id is passed back unchanged to name the update in the later steps.
    const nlohmann::json id = {{"id", offer.value["id"]}};
    const auto downloaded = call("update.download", id);
    ASSERT_TRUE(downloaded.succeeded()) << downloaded.error.value_or("");
    const auto installed = call("update.install", id);
    ASSERT_TRUE(installed.succeeded()) << installed.error.value_or("");
    EXPECT_EQ(fs::read_symlink(root_ / "current"), "versions/0.1.3");

    std::lock_guard lock(page.mutex);
    // Every event carries the same name; they differ in payload. Started comes first with the
    // length, Finished comes last, and the Progress chunks in between add up to the package size.
    ASSERT_GE(page.events.size(), 2u);
    EXPECT_EQ(page.events.front().second["event"], "Started");
    EXPECT_EQ(page.events.front().second["data"]["contentLength"], fs::file_size(good));
    EXPECT_EQ(page.events.back().second["event"], "Finished");
    std::uint64_t got = 0;
    for (const auto& [name, payload] : page.events) {
        EXPECT_EQ(name, vostrelane::kDownloadEvents);
        if (payload["event"] == "Progress") got += payload["data"]["chunkLength"].get<std::uint64_t>();
    }
    EXPECT_EQ(got, fs::file_size(good));
}

TEST_F(UpdateFacilityTest, WithoutALengthTheTotalIsUnknownAndTheBytesStillAddUp) {
    const auto good = base_ / "good.tar.gz";
    publish(good, "0.1.3", sign(good));
    Server server(case_ / "serve", base_ / "certs", "--no-length");
    auto updates = facility(server.port());
    std::uint64_t got = 0;
    // length starts at a value, so the test shows that started actively reported an unknown total.
    std::optional<std::uint64_t> length = 1;
    EXPECT_EQ(update(updates, &got, &length), "installed");
    EXPECT_EQ(got, fs::file_size(good));
    EXPECT_FALSE(length);
}

TEST_F(UpdateFacilityTest, EveryRefusalLeavesTheInstallationAsItWas) {
    const auto good = (base_ / "good.tar.gz").string();
    struct Case {
        std::string name;
        std::function<void()> prepare;
        std::string knobs;
        std::string says;
        bool trusted = true;
        std::uint64_t limit = std::uint64_t{1} << 30;
    };
    // Each case sets up the published files, passes knobs to the server, and names the start of
    // the expected text. Only a prefix is compared, so "network error: " accepts any network
    // reason.
    const Case cases[] = {
        {"404", [&] { publish(good, "0.1.3", sign(good)); }, "--status 404",
         "network error: the server answered HTTP 404"},
        {"http://", [&] { publish(good, "0.1.3", sign(good), "linux-x86_64", "http"); }, "",
         "the release manifest was refused: the package address is not https://"},
        {"redirect to http", [&] { publish(good, "0.1.3", sign(good)); }, "--redirect-http", "network error: "},
        {"untrusted certificate", [&] { publish(good, "0.1.3", sign(good)); }, "", "network error: ", false},
        {"another platform", [&] { publish(good, "0.1.3", sign(good), "windows-x86_64"); }, "", "no update"},
        {"downgrade", [&] { publish(good, "0.1.1", sign(good, "version:0.1.1 platform:linux-x86_64")); }, "",
         "no update"},
        {"an older package offered as new", [&] { publish(good, "0.1.3", sign(good, "version:0.1.1 platform:linux-x86_64")); },
         "", "signature check failed: the signature is for another version"},
        {"truncated", [&] { publish(good, "0.1.3", sign(good)); }, "--truncate 100000", "network error: "},
        {"oversized", [&] { publish(good, "0.1.3", sign(good)); }, "",
         "the update package was refused: it is larger than the 1 GiB allowed", true, 1000},
        {"bad signature", [&] { publish(good, "0.1.3", sign(good, "version:0.1.3 platform:linux-x86_64", &other_)); },
         "", "signature check failed: the package was signed with another key"},
        {"path escape", [&] { const auto p = craft("dotdot"); publish(p, "0.1.3", sign(p)); }, "",
         "the update package was refused: it holds a path outside its folder: ../escaped"},
        {"absolute path", [&] { const auto p = craft("absolute"); publish(p, "0.1.3", sign(p)); }, "",
         "the update package was refused: it holds a path outside its folder: /tmp/vostrelane-absolute-escape"},
        {"a write through a link", [&] { const auto p = craft("through-link"); publish(p, "0.1.3", sign(p)); }, "",
         "the update package was refused: it could not be unpacked at runtime/escaped"},
        {"a device", [&] { const auto p = craft("device"); publish(p, "0.1.3", sign(p)); }, "",
         "the update package was refused: it holds something that is not a file, folder or link: null"},
        {"no program", [&] { const auto p = craft("no-program"); publish(p, "0.1.3", sign(p)); }, "",
         "the update package was refused: it holds no program vostrelane_console"},
        {"truncated gzip", [&] { const auto p = craft("truncated"); publish(p, "0.1.3", sign(p)); }, "",
         "the update package was refused: it is damaged"},
    };
    // One snapshot taken before any case. Each case must leave the root exactly like it, and the
    // downloads folder empty or absent.
    const auto before = snapshot(root_);
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        // The served folder is emptied for each case, so no file from an earlier case is served.
        fs::remove_all(case_ / "serve");
        fs::create_directories(case_ / "serve");
        item.prepare();
        Server server(case_ / "serve", base_ / "certs", item.knobs);
        auto updates = facility(server.port(), item.trusted, item.limit);
        const auto says = update(updates);
        EXPECT_EQ(says.substr(0, item.says.size()), item.says) << says;
        EXPECT_EQ(snapshot(root_), before);
        EXPECT_TRUE(!fs::exists(case_ / "updates") || fs::is_empty(case_ / "updates"));
    }
    // After all cases, no crafted package has written outside its folder.
    EXPECT_FALSE(fs::exists(case_ / "escaped"));
    EXPECT_FALSE(fs::exists("/tmp/vostrelane-absolute-escape"));
}

TEST_F(UpdateFacilityTest, AStepOfACopyThatIsNotInstalledIsNotAllowed) {
    // A setup with no installation root stands for a copy that is not installed. It does not
    // update itself, and check refuses with kUpdateNotAllowed.
    UpdateSetup setup;
    setup.running_version = "0.1.2";
    UpdateFacility updates(setup);
    EXPECT_FALSE(updates.updates_itself());
    EXPECT_THROW(
        {
            try {
                updates.check();
            } catch (const UpdateError& error) {
                EXPECT_STREQ(error.what(), kUpdateNotAllowed);
                throw;
            }
        },
        UpdateError);
    // Only the copy that current names belongs to the installation.
    EXPECT_EQ(installation_root(root_ / "versions" / "0.1.2"), fs::canonical(root_));
    // A version folder that current does not name, and an unrelated folder, yield no installation
    // root.
    write_file(root_ / "versions" / "0.1.1" / kProgramName, "#!/bin/sh\n", fs::perms(0755));
    EXPECT_FALSE(installation_root(root_ / "versions" / "0.1.1"));
    EXPECT_FALSE(installation_root(case_));
}

TEST_F(UpdateFacilityTest, AFailingRestartPutsCurrentBack) {
    // Executable but not a program: exec fails with ENOEXEC.
    const auto layout = case_ / "broken";
    // Executable but not a program: installing succeeds, and the failure only shows at restart.
    write_file(layout / kProgramName, "not a program", fs::perms(0755));
    const auto package = case_ / "broken.tar.gz";
    run("'" VOSTRELANE_PACKAGE_SCRIPT "' '" + layout.string() + "' '" + package.string() + "'");
    publish(package, "0.1.3", sign(package));
    Server server(case_ / "serve", base_ / "certs", "");
    auto updates = facility(server.port());
    ASSERT_EQ(update(updates), "installed");
    ASSERT_EQ(fs::read_symlink(root_ / "current"), "versions/0.1.3");
    try {
        updates.restart();
        FAIL() << "restart returned without failing";
    } catch (const UpdateError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("the console could not restart itself: ", 0), 0u);
    }
    // After the failed restart, current names the old version again.
    EXPECT_EQ(fs::read_symlink(root_ / "current"), "versions/0.1.2");
}
