#pragma once
// RecordReadAhead: reads the records a walk in key order is about to visit
// on a second thread. Such a walk reads one record from a random place in
// the file at each step, and each read is a wait on memory in the system's
// file cache; two threads reading at once nearly halve the walk's time.
//
// The walking thread schedules the record numbers in the order it will ask
// for them and takes each as it comes to it. A record the worker has not
// reached yet is read by the walking thread itself, so the two share the
// reads and the walk never waits for the worker to reach a record.
//
// Only the owner's (walking) thread calls the public functions. Records are
// read as the file holds them then: the owner cancels before it changes the
// file. The worker reads through its own copy of the descriptor, so the
// owner may close or replace its file at any time.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace xbase {

class RecordReadAhead {
public:
    // Records of recordLength bytes, the first at headerLength, in the file
    // open as `descriptor` (duplicated, not taken).
    RecordReadAhead(int descriptor, uint64_t headerLength, uint32_t recordLength);
    ~RecordReadAhead();
    RecordReadAhead(const RecordReadAhead&) = delete;
    RecordReadAhead& operator=(const RecordReadAhead&) = delete;

    // The most records that can be scheduled and not yet taken.
    size_t capacity() const { return slotCount_ - 1; }
    // Records scheduled and not yet taken.
    size_t pending() const { return static_cast<size_t>(head_.load(std::memory_order_relaxed) - taken_); }
    // `upcoming` lists the records the walk visits after the last one taken,
    // in order. Those not scheduled yet are added, as many as fit. When it
    // does not begin with the records already scheduled, the walk went
    // elsewhere and the schedule starts again from it.
    void schedule(const uint32_t* upcoming, size_t count);
    // The bytes of record recno when it is among the next records scheduled
    // (those scheduled before it are dropped), valid until the next call;
    // the record taken last is given again. nullptr when recno is not among
    // them (the schedule is dropped) or it could not be read (read it alone,
    // which reports why).
    const char* take(uint32_t recno);
    // Drops everything scheduled and read.
    void cancel();

private:
    enum State : uint64_t { Free = 0, Reading = 1, Ready = 2, Failed = 3 };
    // A slot's word: the record number (bits 0-31), the state (32-33) and the
    // low 30 bits of the position it holds (34-63). A reader claims a
    // position by compare and swap, so that each is read once.
    static constexpr uint64_t kPositionMask = (uint64_t{1} << 30) - 1;
    static uint64_t word(uint64_t position, State state, uint32_t recno)
    {
        return ((position & kPositionMask) << 34) | (uint64_t{state} << 32) | recno;
    }
    static State stateOf(uint64_t w) { return static_cast<State>((w >> 32) & 3); }
    static uint32_t recnoOf(uint64_t w) { return static_cast<uint32_t>(w); }
    static bool holds(uint64_t w, uint64_t position) { return (w >> 34) == (position & kPositionMask); }

    // Each slot's word on a cache line of its own: the threads change
    // neighbouring slots at once.
    struct alignas(64) Slot {
        std::atomic<uint64_t> word;
    };
    std::atomic<uint64_t>& slot(uint64_t position) { return slots_[position % slotCount_].word; }
    char* bytes(uint64_t position) { return bytes_.get() + (position % slotCount_) * recordLength_; }
    bool claim(uint64_t position);
    bool readRecord(uint32_t recno, char* out) const;
    uint64_t waitWhileReading(uint64_t position);
    void publish(uint64_t position, uint32_t recno);
    void run();

    // The worker's descriptor, closed last (also when making this fails).
    struct Descriptor {
        int fd;
        ~Descriptor();
    } descriptor_;
    uint64_t headerLength_;
    uint32_t recordLength_;
    size_t slotCount_;
    std::unique_ptr<Slot[]> slots_;
    std::unique_ptr<char[]> bytes_;

    // Positions count scheduled records from 0. The owner schedules up to
    // head_ and has taken those before taken_; the worker reads from the
    // greater of its own place and the first not taken.
    alignas(64) std::atomic<uint64_t> head_{0};
    alignas(64) std::atomic<uint64_t> firstWanted_{0};  // where the worker goes on after a skip or cancel
    alignas(64) uint64_t taken_ = 0;
    uint64_t last_ = UINT64_MAX;            // the position taken last, or none

    std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<bool> idle_{false};
    bool quit_ = false;  // under mutex_
    std::thread worker_;
};

}  // namespace xbase
