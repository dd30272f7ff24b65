#pragma once
// What the fuzz targets share: a scratch folder made once per process and
// emptied before each input, whole-file reads and writes, a bounded reader
// over the input bytes, and the one way a target reports a broken
// invariant (a message on stderr, then abort(), which libFuzzer keeps as a
// crash file).
//
// The folder lies in /dev/shm when there is one (the targets write their
// files for every input) and is removed when the process ends normally.
// Making it also caps every file the process writes at 64 MB.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace fuzz {

class ScratchDir {
public:
    // Creates <tmp>/qp-fuzz-<name>-<pid>-XXXXXX, first removing those of
    // processes that ended without removing theirs (a crash).
    explicit ScratchDir(const std::string& name);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Removes everything in the folder except the files named in keep.
    void clear(std::initializer_list<std::string_view> keep = {}) const;

private:
    std::string path_;
};

void writeFile(const std::string& path, std::string_view bytes);
std::string readFile(const std::string& path);

// Prints what broke and aborts: a finding.
[[noreturn]] void fail(const std::string& what);

// Reads the input from the front; past its end every read gives zeros and
// empty text, so any input is a whole recipe.
class InputReader {
public:
    InputReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    uint16_t u16() { return static_cast<uint16_t>(byte() | byte() << 8); }
    uint32_t u32() { return u16() | static_cast<uint32_t>(u16()) << 16; }
    // At most `limit` bytes, the count taken from the next byte (two bytes
    // when limit is over 255).
    std::string_view text(size_t limit);
    // Whatever is left.
    std::string_view rest();

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

}  // namespace fuzz
