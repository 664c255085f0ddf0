/*
 * Fetches update documents and packages over HTTPS with libcurl. fetch_text and download_file each
 * fill a Transfer, and perform sets up a handle, runs it and turns the outcome into UpdateError.
 * curl calls on_data for every chunk, which drops the body of any answer other than 200 and
 * enforces the size limit. on_data also stores or writes the bytes and reports progress,
 * throttled, through the Transfer's events. download_file writes to a .part file and renames it
 * into place only once the transfer and the flush to disk succeed.
 */
#include "update/transport.hpp"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <mutex>

#include "read_only_file.hpp"
#include "update/update_error.hpp"

namespace vostrelane::update {

namespace {

using Clock = std::chrono::steady_clock;
// Progress bytes accumulate in unreported and are passed on at most once per 100 ms, plus once
// when the transfer ends.
constexpr auto kProgressGap = std::chrono::milliseconds(100);

// curl_global_init is not thread-safe, so it runs once per process, on whichever thread transfers
// first.
void start_curl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using Curl = std::unique_ptr<CURL, CurlDeleter>;

// What one transfer collects; the write callback stops it by answering 0.
struct Transfer {
    // Byte cap on the body; received counts the bytes already kept against it.
    std::uint64_t limit = 0;
    std::uint64_t received = 0;
    // Set when either the declared length or the running total passes the limit. perform then
    // returns without throwing and leaves the caller to name the error.
    bool too_large = false;
    // Exactly one of text and file is set: text by fetch_text, file by download_file.
    std::string* text = nullptr;  // a small document, or
    std::FILE* file = nullptr;    // a package on disk
    bool write_failed = false;
    const DownloadEvents* events = nullptr;
    bool started = false;
    // Bytes kept since the last progress report.
    std::uint64_t unreported = 0;
    Clock::time_point last_report{};
    // Set by perform so the callbacks can read the response code and the declared length.
    CURL* handle = nullptr;
};

// Runs once, on the first data of a 200 answer or after an empty one. A declared length over the
// limit, say 2 GiB against 1 GiB, marks the transfer too large before any byte is kept. A length
// of -1 or 0 is reported as unknown.
void report_start(Transfer& transfer) {
    if (transfer.started) return;
    transfer.started = true;
    curl_off_t length = -1;
    curl_easy_getinfo(transfer.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length > 0 && static_cast<std::uint64_t>(length) > transfer.limit) transfer.too_large = true;
    if (transfer.events && transfer.events->started)
        transfer.events->started(length > 0 ? std::optional<std::uint64_t>(length) : std::nullopt);
    transfer.last_report = Clock::now();
}

void flush_progress(Transfer& transfer) {
    if (transfer.unreported == 0) return;
    if (transfer.events && transfer.events->progress) transfer.events->progress(transfer.unreported);
    transfer.unreported = 0;
    transfer.last_report = Clock::now();
}

std::size_t on_data(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    long status = 0;
    curl_easy_getinfo(transfer.handle, CURLINFO_RESPONSE_CODE, &status);
    // Bodies of answers other than 200 are consumed so that the transfer completes and perform can
    // report the status.
    if (status != 200) return length;  // an error page: read and dropped, judged after
    report_start(transfer);
    // Answering 0 instead of length makes curl abort the transfer with a write error. perform
    // checks too_large and write_failed before that error.
    if (transfer.too_large || transfer.received + length > transfer.limit) {
        transfer.too_large = true;
        return 0;
    }
    if (transfer.text) {
        transfer.text->append(data, length);
    } else if (std::fwrite(data, 1, length, transfer.file) != length) {
        transfer.write_failed = true;
        return 0;
    }
    transfer.received += length;
    transfer.unreported += length;
    if (Clock::now() - transfer.last_report >= kProgressGap) flush_progress(transfer);
    return length;
}

// Runs one transfer; throws UpdateError for every failure but an oversized body,
// which the caller names.
void perform(const std::string& url, const TransportLimits& limits, Transfer& transfer) {
    start_curl();
    Curl curl(curl_easy_init());
    if (!curl) throw network_error("the transfer could not be set up");
    CURL* handle = curl.get();
    transfer.handle = handle;
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    // The first request and every redirect must use HTTPS, and at most five redirects are
    // followed.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
    // Keeps curl from using signals for its time-outs, as needed when transfers run on worker
    // threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits.connect_timeout.count()));
    // With a limit of 1 byte per second, a transfer that moves less than that for low_speed_time
    // seconds is abandoned.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.low_speed_time.count()));
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, on_data);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "vostrelane-console");
    if (!limits.ca_file.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, limits.ca_file.c_str());

    const CURLcode code = curl_easy_perform(handle);
    // too_large is checked before code because the refused write leaves curl with an error code.
    if (transfer.too_large) return;
    if (transfer.write_failed) throw network_error("the download could not be written to disk");
    if (code != CURLE_OK) throw network_error(error[0] ? error : curl_easy_strerror(code));
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // Never "not found": the page reads that as a build that does not update itself.
    if (status != 200) throw network_error("the server answered HTTP " + std::to_string(status));
    // A 200 answer with an empty body never reaches on_data, so the start is reported here.
    // report_start does nothing if it already ran, and flush_progress does nothing when no bytes
    // are pending.
    report_start(transfer);  // an empty body
    flush_progress(transfer);
}

}  // namespace

std::string fetch_text(const std::string& url, std::size_t limit, const TransportLimits& limits) {
    std::string text;
    Transfer transfer;
    transfer.limit = limit;
    transfer.text = &text;
    perform(url, limits, transfer);
    // An oversized body is named here as a refused manifest.
    if (transfer.too_large) throw manifest_refused("it is larger than 1 MiB");
    return text;
}

void download_file(const std::string& url, const std::filesystem::path& destination, const TransportLimits& limits,
                   const DownloadEvents& events) {
    auto partial = destination;
    partial += ".part";
    // The "e" in "wbe" is a glibc extension that opens the file close-on-exec, so child processes
    // do not inherit it.
    std::FILE* file = std::fopen(partial.c_str(), "wbe");
    if (!file) throw network_error("the download folder cannot be written");
    Transfer transfer;
    transfer.limit = limits.package_limit;
    transfer.file = file;
    transfer.events = &events;
    std::error_code ignored;
    try {
        perform(url, limits, transfer);
        if (transfer.too_large) throw package_refused("it is larger than the 1 GiB allowed");
        if (!flush_to_disk(file))
            throw network_error("the download could not be written to disk");
    } catch (...) {
        std::fclose(file);
        std::filesystem::remove(partial, ignored);
        throw;
    }
    std::fclose(file);
    // The rename happens only after the file is closed. If it fails, the .part file is removed as
    // well.
    std::filesystem::rename(partial, destination, ignored);
    if (ignored) {
        std::filesystem::remove(partial, ignored);
        throw network_error("the download could not be kept");
    }
    // finished is reported only once the complete file has its final name.
    if (events.finished) events.finished();
}

}  // namespace vostrelane::update
