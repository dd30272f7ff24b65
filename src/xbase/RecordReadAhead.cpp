#include "xbase/RecordReadAhead.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace xbase {
namespace {

// Enough slots that a refill every half of them keeps the worker busy
// between refills; a few megabytes at most for long records.
constexpr size_t kMaxSlots = 1024;
constexpr size_t kMaxBytes = size_t{2} << 20;
// How far past the first record not taken a take looks for its record: the
// walk passes over records only when it skips them (hidden ones).
constexpr uint64_t kSearch = 64;
constexpr uint64_t kStateMask = uint64_t{3} << 32;

void cpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

RecordReadAhead::RecordReadAhead(int descriptor, uint64_t headerLength, uint32_t recordLength)
    : descriptor_{::fcntl(descriptor, F_DUPFD_CLOEXEC, 0)},
      headerLength_(headerLength),
      recordLength_(recordLength),
      slotCount_(descriptor_.fd < 0 ? 1 : std::clamp<size_t>(kMaxBytes / std::max<uint32_t>(recordLength, 1), 16, kMaxSlots)),
      slots_(std::make_unique<Slot[]>(slotCount_)),
      bytes_(std::make_unique_for_overwrite<char[]>(slotCount_ * recordLength))
{
    // No slot is Free, so none is read, before it is published.
    for (size_t i = 0; i < slotCount_; ++i)
        slots_[i].word.store(word(kPositionMask, Ready, 0), std::memory_order_relaxed);
    if (descriptor_.fd >= 0)
        worker_ = std::thread([this] { run(); });
}

RecordReadAhead::Descriptor::~Descriptor()
{
    if (fd >= 0)
        ::close(fd);
}

RecordReadAhead::~RecordReadAhead()
{
    if (worker_.joinable()) {
        cancel();  // the worker goes to sleep at once, rather than reading on
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_one();
        worker_.join();
    }
}

bool RecordReadAhead::readRecord(uint32_t recno, char* out) const
{
    const uint64_t offset = headerLength_ + uint64_t(recno - 1) * recordLength_;
    size_t done = 0;
    while (done < recordLength_) {
        const ssize_t n = ::pread(descriptor_.fd, out + done, recordLength_ - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Reads the record of `position` into its slot unless another reader has
// claimed it or it is no longer scheduled. Either thread calls it.
bool RecordReadAhead::claim(uint64_t position)
{
    std::atomic<uint64_t>& s = slot(position);
    uint64_t w = s.load(std::memory_order_acquire);
    if (!holds(w, position) || stateOf(w) != Free)
        return false;
    const uint64_t plain = w & ~kStateMask;
    if (!s.compare_exchange_strong(w, plain | (uint64_t{Reading} << 32), std::memory_order_acq_rel))
        return false;
    const bool read = readRecord(recnoOf(w), bytes(position));
    s.store(plain | (uint64_t{read ? Ready : Failed} << 32), std::memory_order_release);
    s.notify_all();
    return true;
}

// The slot's word once no reader is reading into it. A read from the
// system's cache takes about a microsecond, so the wait spins first; one
// that waits for the disk sleeps until the reader is done.
uint64_t RecordReadAhead::waitWhileReading(uint64_t position)
{
    std::atomic<uint64_t>& s = slot(position);
    uint64_t w = s.load(std::memory_order_acquire);
    for (int spins = 0; stateOf(w) == Reading; ++spins) {
        if (spins < 4096)
            cpuRelax();
        else
            s.wait(w, std::memory_order_acquire);
        w = s.load(std::memory_order_acquire);
    }
    return w;
}

void RecordReadAhead::publish(uint64_t position, uint32_t recno)
{
    std::atomic<uint64_t>& s = slot(position);
    uint64_t w = waitWhileReading(position);
    // The worker may claim a dropped position of this slot meanwhile.
    while (!s.compare_exchange_weak(w, word(position, Free, recno), std::memory_order_acq_rel))
        w = waitWhileReading(position);
}

void RecordReadAhead::schedule(const uint32_t* upcoming, size_t count)
{
    uint64_t head = head_.load(std::memory_order_relaxed);
    const size_t scheduled = static_cast<size_t>(head - taken_);
    size_t i = 0;
    while (i < scheduled && i < count && recnoOf(slot(taken_ + i).load(std::memory_order_relaxed)) == upcoming[i])
        ++i;
    if (i < std::min(scheduled, count)) {
        cancel();
        i = 0;
    }
    // The slot of the record taken last stays as it is.
    for (; i < count && head + 1 < taken_ + slotCount_; ++i, ++head)
        publish(head, upcoming[i]);
    if (head == head_.load(std::memory_order_relaxed))
        return;
    head_.store(head);
    if (idle_.load()) {
        std::lock_guard lock(mutex_);
        wake_.notify_one();
    }
}

const char* RecordReadAhead::take(uint32_t recno)
{
    if (last_ != UINT64_MAX && recnoOf(slot(last_).load(std::memory_order_relaxed)) == recno)
        return bytes(last_);
    const uint64_t end = std::min(head_.load(std::memory_order_relaxed), taken_ + kSearch);
    uint64_t position = taken_;
    while (position < end && recnoOf(slot(position).load(std::memory_order_relaxed)) != recno)
        ++position;
    if (position == end) {
        cancel();
        return nullptr;
    }
    if (position != taken_)  // records passed over: the worker need not read them
        firstWanted_.store(position + 1, std::memory_order_relaxed);
    taken_ = position + 1;
    claim(position);  // not reached by the worker yet: read it here
    // While the worker reads it, read the next records it has not reached.
    for (uint64_t help = position + 1;
         stateOf(slot(position).load(std::memory_order_acquire)) == Reading &&
         help < head_.load(std::memory_order_relaxed);
         ++help)
        claim(help);
    if (stateOf(waitWhileReading(position)) != Ready) {
        last_ = UINT64_MAX;
        return nullptr;
    }
    last_ = position;
    return bytes(position);
}

void RecordReadAhead::cancel()
{
    taken_ = head_.load(std::memory_order_relaxed);
    firstWanted_.store(taken_, std::memory_order_relaxed);
    last_ = UINT64_MAX;
}

void RecordReadAhead::run()
{
    uint64_t next = 0;
    auto nextWanted = [&] { return std::max(next, firstWanted_.load(std::memory_order_relaxed)); };
    while (true) {
        const uint64_t position = nextWanted();
        if (position >= head_.load(std::memory_order_acquire)) {
            std::unique_lock lock(mutex_);
            idle_.store(true);
            wake_.wait(lock, [&] { return quit_ || head_.load() > nextWanted(); });
            idle_.store(false);
            if (quit_)
                return;
            continue;
        }
        claim(position);
        next = position + 1;
    }
}

}  // namespace xbase
