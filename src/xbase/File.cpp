/*
 * Wraps a POSIX descriptor so the rest of the library reads and writes at explicit offsets and
 * gets an xbase::Error instead of an errno. open, pread and pwrite are retried on EINTR, and reads
 * and writes loop until the whole range is done; readSome stops early only at end of file. The
 * descriptor is owned: a move hands it over and leaves -1 behind, while close, the destructor and
 * move assignment release it, which also drops any flock lock. Free functions rename, remove, test
 * and sync paths and find sibling files regardless of letter case.
 */
#include "xbase/File.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

#include "xbase/Error.h"

namespace xbase {

File::File(const std::string& path, Mode mode) : path_(path)
{
    // O_CLOEXEC keeps the descriptor, and so its lock, from passing to a program started by exec.
    int flags = O_CLOEXEC;
    switch (mode) {
    case Mode::ReadOnly: flags |= O_RDONLY; break;
    case Mode::ReadWrite: flags |= O_RDWR; break;
    case Mode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    }
    do {
        // Mode 0644 is used only when O_CREAT makes a new file, and the process umask may narrow
        // it.
        fd_ = ::open(path.c_str(), flags, 0644);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0)
        fail("Cannot open file", errno);
    // Reached only after a successful open, since fail throws; ReadWrite and Create both allow
    // writes.
    writable_ = mode != Mode::ReadOnly;
}

File::~File()
{
    close();
}

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), writable_(other.writable_), path_(std::move(other.path_))
{
}

File& File::operator=(File&& other) noexcept
{
    // Without this check a self-move would close the descriptor it is about to keep.
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        writable_ = other.writable_;
        path_ = std::move(other.path_);
    }
    return *this;
}

void File::close()
{
    if (fd_ >= 0) {
        ::close(fd_);  // the lock goes with the descriptor
        // Setting -1 makes a second close, including the destructor's, do nothing.
        fd_ = -1;
    }
}

size_t File::readSome(uint64_t offset, void* buffer, size_t size) const
{
    auto* out = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < size) {
        // pread takes its own offset, so the descriptor's file position is neither used nor moved;
        // after a short read the loop resumes at offset + done.
        ssize_t n = ::pread(fd_, out + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("Cannot read file", errno);
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return done;
}

void File::readExact(uint64_t offset, void* buffer, size_t size) const
{
    // Example: 32 bytes at offset 100 of a 120-byte file reads 20 bytes and throws Corrupt naming
    // offset 132.
    if (readSome(offset, buffer, size) != size)
        throw Error(ErrorKind::Corrupt,
                    "File ends before offset " + std::to_string(offset + size), path_);
}

void File::write(uint64_t offset, const void* data, size_t size)
{
    const auto* in = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::pwrite(fd_, in + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("Cannot write file", errno);
        }
        // pwrite may write fewer bytes than asked, so the loop continues until every byte is
        // written or an error throws.
        done += static_cast<size_t>(n);
    }
}

uint64_t File::size() const
{
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        fail("Cannot read file size", errno);
    return static_cast<uint64_t>(st.st_size);
}

void File::truncate(uint64_t size)
{
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0)
        fail("Cannot change file size", errno);
}

void File::sync()
{
    if (::fsync(fd_) != 0)
        fail("Cannot flush file", errno);
}

void File::lock(bool exclusive)
{
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK, reported as Locked; any other errno
    // becomes an Io error.
    if (::flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        int error = errno;
        if (error == EWOULDBLOCK)
            throw Error(ErrorKind::Locked, "File is in use by another program", path_);
        fail("Cannot lock file", error);
    }
}

FileIdentity File::identity() const
{
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        fail("Cannot read file status", errno);
    // Device and inode together identify the file whatever path or link was used to open it.
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

void File::fail(const char* what, int error) const
{
    throw Error(ErrorKind::Io, what, path_, error);
}

void renameFile(const std::string& from, const std::string& to)
{
    if (std::rename(from.c_str(), to.c_str()) != 0)
        throw Error(ErrorKind::Io, "Cannot rename to " + to, from, errno);
}

void removeFile(const std::string& path)
{
    // ENOENT is accepted so that removing a file that is already gone succeeds.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throw Error(ErrorKind::Io, "Cannot remove file", path, errno);
}

bool fileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool pathExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

void syncDirectoryOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    // Example: "data/t.dbf" gives "data", "/t.dbf" gives "/" and "t.dbf" gives ".".
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;  // not every file system lets a directory be opened; the rename itself stands
    ::fsync(fd);
    ::close(fd);
}

}  // namespace xbase

#include <dirent.h>
#include <strings.h>

namespace xbase {

std::string folderOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    // Example: "a/b/t.dbf" gives "a/b/", so callers can join folder + name directly.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string findEntryNoCase(const std::string& folder, const std::string& name, bool (*accept)(const std::string& path))
{
    // An exact match is tried first and skips the directory scan.
    if (accept(folder + name))
        return name;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return {};
    // The first case variant in name order, so that the answer does not
    // depend on the order of the directory.
    std::string found;
    while (dirent* entry = ::readdir(dir)) {
        const std::string candidate = entry->d_name;
        // A candidate replaces the best so far only when it sorts before it, so between "t.fpt"
        // and "T.FPT" the byte-smaller "T.FPT" wins.
        if (::strcasecmp(candidate.c_str(), name.c_str()) == 0 && (found.empty() || candidate < found) &&
            accept(folder + candidate))
            found = candidate;
    }
    ::closedir(dir);
    return found;
}

std::string findFileNoCase(const std::string& folder, const std::string& name)
{
    const std::string entry = findEntryNoCase(folder, name, fileExists);
    return entry.empty() ? std::string() : folder + entry;
}

std::string findCompanion(const std::string& path, const std::string& extension)
{
    std::string folder = folderOf(path);
    std::string name = path.substr(folder.size());
    // The dot is searched only in the name part, so "a.b/t.dbf" with ".FPT" looks for "t.FPT" in
    // "a.b/".
    auto dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.resize(dot);
    return findFileNoCase(folder, name + extension);
}

}  // namespace xbase
