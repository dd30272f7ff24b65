/*
 * Implements the helpers the fuzz targets share. Making a ScratchDir first caps the size of every
 * file the process writes and sweeps away the folders of dead fuzz processes, then creates this
 * process's own folder. Every whole-file read or write that fails goes through fail(), which turns
 * it into a crash that libFuzzer keeps. InputReader turns the input bytes into lengths and views
 * of text without ever reading past the end.
 */
#include "FuzzSupport.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace fuzz {

namespace {

// 64 << 20 is 67,108,864 bytes (64 MiB).
constexpr rlim_t kMaxFileSize = rlim_t(64) << 20;

// A write past kMaxFileSize fails (EFBIG) instead of filling the disk: the
// engine reports it as an error, which the targets that write count as a
// finding.
void limitFileSizes()
{
    // Without this, going over RLIMIT_FSIZE raises SIGXFSZ, which kills the process outright
    // instead of making the write fail with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    // The limit is only ever lowered: a hard limit already at or below 64 MiB is left as it is,
    // because setrlimit cannot raise a hard limit without privilege.
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > kMaxFileSize)) {
        limit.rlim_cur = limit.rlim_max = kMaxFileSize;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
}

constexpr std::string_view kPrefix = "qp-fuzz-";

// Removes the scratch folders of fuzz processes that are gone: a crash ends
// a process without its destructors. Folders are named
// qp-fuzz-<target>-<pid>-XXXXXX.
void removeStaleFolders(const std::string& base)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(base, ec)) {
        const std::string name = entry.path().filename().string();
        // The shortest folder name that fits the pattern is the prefix plus "-", one pid digit and
        // "-XXXXXX", which is 9 characters more than the prefix. Any shorter entry is skipped.
        if (name.rfind(kPrefix, 0) != 0 || name.size() < kPrefix.size() + 9)
            continue;
        // For example, "qp-fuzz-index-4242-a1B2c3" loses its last 7 characters and becomes
        // "qp-fuzz-index-4242", and the digits after the last '-' give the pid 4242.
        const std::string rest = name.substr(0, name.size() - 7);  // without -XXXXXX
        const long pid = std::strtol(rest.c_str() + rest.find_last_of('-') + 1, nullptr, 10);
        // Signal 0 only checks whether the process exists. The folder goes only on ESRCH, so a
        // live process, or one that exists but cannot be signalled (EPERM), keeps its folder.
        if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            std::filesystem::remove_all(entry.path(), ec);
    }
}

}  // namespace

ScratchDir::ScratchDir(const std::string& name)
{
    limitFileSizes();
    std::error_code ec;
    const bool shm = std::filesystem::is_directory("/dev/shm", ec);
    std::string base = shm ? "/dev/shm" : std::filesystem::temp_directory_path().string();
    removeStaleFolders(base);
    std::string pattern = base + "/" + std::string(kPrefix) + name + "-" + std::to_string(getpid()) + "-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so it needs a writable, NUL-terminated buffer, not the
    // string's own storage.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        fail("cannot create a scratch folder under " + base);
    path_ = buffer.data();
}

ScratchDir::~ScratchDir()
{
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when the folder is already gone.
    std::filesystem::remove_all(path_, ec);
}

void ScratchDir::clear(std::initializer_list<std::string_view> keep) const
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(path_, ec)) {
        const std::string name = entry.path().filename().string();
        bool kept = false;
        // Entries are matched by bare file name, never by path, and only at the top level of the
        // folder.
        for (std::string_view k : keep)
            kept = kept || name == k;
        if (!kept)
            std::filesystem::remove_all(entry.path(), ec);
    }
}

void writeFile(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream state is checked after the write, so a write cut short by the 64 MiB cap also
    // ends here.
    if (!out)
        fail("cannot write " + path);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail("cannot read " + path);
    // The whole file is read in binary mode, so embedded NULs and CR bytes reach the caller
    // unchanged.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void fail(const std::string& what)
{
    std::fprintf(stderr, "\n*** fuzz finding: %s\n", what.c_str());
    // stderr is flushed before abort(), so the message is not lost when the process dies.
    std::fflush(stderr);
    std::abort();
}

std::string_view InputReader::text(size_t limit)
{
    // Taking the count modulo limit + 1 gives 0..limit. For example, with limit 10 and a next byte
    // of 27, the length is 27 % 11 = 5. A limit of 256 or more takes two bytes.
    size_t length = limit < 256 ? byte() % (limit + 1) : u16() % (limit + 1);
    // The length is clipped to what is left, so a length past the end yields a shorter view, and a
    // reader already past the end yields an empty one.
    length = std::min(length, size_ - std::min(pos_, size_));
    // The view points into the caller's input, so it is valid only while that buffer lives.
    std::string_view result(reinterpret_cast<const char*>(data_) + pos_, length);
    pos_ += length;
    return result;
}

std::string_view InputReader::rest()
{
    if (pos_ >= size_)
        return {};
    std::string_view result(reinterpret_cast<const char*>(data_) + pos_, size_ - pos_);
    pos_ = size_;
    return result;
}

}  // namespace fuzz
