#pragma once
// The texts of a string array made on a team of threads.
//
// A text longer than a string's own room (15 bytes) lives in a block of the
// heap, taken from the arena of the thread that makes it, and the block goes
// back to that arena when the string is freed, whichever thread frees it.
// Made by helpers, each call's texts went back to the helpers that had made
// them, and which helper makes how many texts changes from call to call: each
// helper's arena grew to the most it had ever held with the texts of the call
// before, and the process kept growing (pad of 1e6 texts on fifteen cores,
// peak 324 MB after two calls, 381 MB after 400; flat on one thread).
//
// So only the caller makes a long text's string. A helper writes the bytes of
// the long texts of its pieces into chunks of a depot; the caller takes the
// pieces in order, makes the strings of each piece that a helper has written
// and gives its chunks back for the pieces still to come, and makes a piece
// itself, straight into its strings, whenever the next one is not written
// yet. Every block of the result then comes from the caller's arena and
// goes back to it. Where making a text costs more than making its string,
// the caller makes strings while the helpers make texts; where it costs
// less, and most texts are long, the caller makes them all (text_cost).
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "frame/loops.hpp"
#include "frame/scratch.hpp"
#include "text/threads.hpp"

namespace zenvol::texts {

// The bytes a string holds in itself, with no block of the heap.
inline std::size_t own_room()
{
    static const std::size_t room = std::string().capacity();
    return room;
}

// Chunks for the long texts of one call, cut in turn from blocks of the
// scratch pool of 2, 4, 8, ... MB, and taken again once the caller has made
// their strings. A chunk starts with the address of the next chunk of its
// piece (or of the free list) and its own size: 16 KB, or what a longer text
// needs.
class string_depot {
public:
    static constexpr std::size_t chunk_bytes = std::size_t(16) << 10;
    static constexpr std::size_t header_bytes = sizeof(char*) + sizeof(std::size_t);

    string_depot() = default;
    string_depot(const string_depot&) = delete;
    string_depot& operator=(const string_depot&) = delete;
    ~string_depot()
    {
        for (int k = 0; k < blocks_; ++k)
            frame::give_back_scratch(block_[k].p, block_[k].granted);
    }

    // A chunk with room for a text of `bytes` after its header, for any thread.
    char* chunk(std::size_t bytes)
    {
        if (bytes > (std::size_t(1) << 40))
            throw std::bad_alloc();
        const std::size_t size = std::max(chunk_bytes, (bytes + header_bytes + chunk_bytes - 1) / chunk_bytes * chunk_bytes);
        std::lock_guard<std::mutex> hold(lock_);
        if (free_ && size_of(free_) >= size) {
            char* p = free_;
            free_ = next_chunk(p);
            return p;
        }
        if (left_ < size)
            add_block(size);
        char* p = next_;
        next_ += size;
        left_ -= size;
        std::memcpy(p + sizeof(char*), &size, sizeof size);
        return p;
    }
    // The chunks first to last, linked in that order, back for other pieces.
    void give_back(char* first, char* last)
    {
        std::lock_guard<std::mutex> hold(lock_);
        link(last, free_);
        free_ = first;
    }

    static char* next_chunk(const char* p)
    {
        char* next;
        std::memcpy(&next, p, sizeof next);
        return next;
    }
    static std::size_t size_of(const char* p)
    {
        std::size_t size;
        std::memcpy(&size, p + sizeof(char*), sizeof size);
        return size;
    }
    static void link(char* p, char* next) { std::memcpy(p, &next, sizeof next); }

private:
    static constexpr std::size_t first_block = std::size_t(2) << 20;
    static constexpr int most_blocks = 40;

    void add_block(std::size_t size)
    {
        if (blocks_ == most_blocks)
            throw std::bad_alloc();
        std::size_t granted = 0;
        void* p = frame::take_scratch(std::max(first_block << blocks_, size), granted);
        block_[blocks_++] = {p, granted};
        next_ = static_cast<char*>(p);
        left_ = granted;
    }

    struct block {
        void* p = nullptr;
        std::size_t granted = 0;
    };
    std::mutex lock_;
    block block_[most_blocks];
    int blocks_ = 0;
    char* next_ = nullptr;
    std::size_t left_ = 0;
    char* free_ = nullptr;
};

// Where the texts of a piece go when the caller makes it: straight into
// their strings, counting those that took a block of the heap.
struct direct_strings {
    std::string* to;
    long blocks = 0;
    const std::size_t room = own_room();
    void set(long i, std::string_view text)
    {
        to[i].assign(text.data(), text.size());
        blocks += text.size() > room;
    }
};

// Where the texts of a piece go when a helper makes it: a short text into
// its string (no block of the heap), a long one after the piece's texts
// before it in the piece's chunks, with its length in length[i] (0 for a
// text set here; a text of 4 GB or more is made here too).
class depot_strings {
public:
    depot_strings(string_depot& depot, std::string* to, std::uint32_t* length)
        : depot_(depot), to_(to), length_(length)
    {
    }
    void set(long i, std::string_view text)
    {
        const std::size_t n = text.size();
        if (n <= room_ || n > longest_) {
            to_[i].assign(text.data(), n);
            length_[i] = 0;
            return;
        }
        if (static_cast<std::size_t>(end_ - at_) < n) {
            char* chunk = depot_.chunk(n);
            string_depot::link(chunk, nullptr);
            if (last_)
                string_depot::link(last_, chunk);
            else
                first_ = chunk;
            last_ = chunk;
            at_ = chunk + string_depot::header_bytes;
            end_ = chunk + string_depot::size_of(chunk);
        }
        std::memcpy(at_, text.data(), n);
        length_[i] = static_cast<std::uint32_t>(n);
        at_ += n;
    }
    char* first() const { return first_; }

    // The strings of the long texts of piece [from, end), whose chunks start
    // at first: read as set() wrote them, then given back.
    static void take_strings(string_depot& depot, std::string* to, const std::uint32_t* length, long from, long end,
                             char* first)
    {
        char* chunk = first;
        const char* at = nullptr;
        const char* stop = nullptr;
        for (long i = from; i < end; ++i) {
            const std::size_t n = length[i];
            if (n == 0)
                continue;
            if (static_cast<std::size_t>(stop - at) < n) {
                chunk = at ? string_depot::next_chunk(chunk) : chunk;
                at = chunk + string_depot::header_bytes;
                stop = chunk + string_depot::size_of(chunk);
            }
            to[i].assign(at, n);
            at += n;
        }
        depot.give_back(first, chunk);
    }

private:
    string_depot& depot_;
    std::string* to_;
    std::uint32_t* length_;
    const std::size_t room_ = own_room();
    // Lengths are kept in 32 bits: a longer text is made where it is made.
    static constexpr std::size_t longest_ = 0xffffffffu;
    char* first_ = nullptr;
    char* last_ = nullptr;
    char* at_ = nullptr;
    char* end_ = nullptr;
};

// What making a text costs beside making its string. A cheap text (a
// copy, a pad, a case change) costs less than the block of the heap of a
// long one, which only the caller takes: a team of any size then took 1.1
// to 1.2 times one thread's time. So when most texts of the first piece,
// which the caller makes, are long, the caller makes the rest as well.
enum class text_cost { cheap, dear };

// body(from, to, sink) over pieces of [0, n), sink.set(i, text) giving the
// text of string i for each i of the piece: on the caller alone when one
// thread does it, else shared with as many helpers of team_size(n,
// per_thread) as other work leaves cores for, as the top of this file says.
template <class Body> void make_strings(std::string* to, long n, long per_thread, text_cost cost, Body body)
{
    const int team = team_size(n, per_thread);
    const int threads = team > 1 ? std::min(team, frame::free_cores()) : 1;
    const long pieces = frame::team_pieces(n, team, threads, std::max(per_thread / 4, 1L));
    if (pieces == 1) {
        direct_strings sink{to};
        body(0L, n, sink);
        return;
    }
    const long first_end = frame::piece_start(n, pieces, 1);
    {
        direct_strings sink{to};
        body(0L, first_end, sink);
        if (cost == text_cost::cheap && 2 * sink.blocks > first_end) {
            body(first_end, n, sink);
            return;
        }
    }
    enum : int { waiting, in_depot, made, failed };
    // Every list comes from the scratch pool, none from the heap: a request
    // of a kilobyte or more makes the heap merge every small block freed
    // before it (the strings of the last result), and give the pages back,
    // which the strings made next then fault in again (1e6 texts: 10,000
    // page faults a call).
    auto pooled = [](std::size_t count, std::size_t bytes) {
        return std::max(count, frame::scratch_pool_floor / bytes);
    };
    struct piece_state {
        char* first;
        int state;
    };
    string_depot depot;
    frame::scratch<std::uint32_t> length(pooled(static_cast<std::size_t>(n), sizeof(std::uint32_t)));
    frame::scratch<piece_state> piece(pooled(static_cast<std::size_t>(pieces), sizeof(piece_state)));
    piece[0] = {nullptr, made};
    for (long k = 1; k < pieces; ++k)
        piece[static_cast<std::size_t>(k)] = {nullptr, waiting};
    auto state = [&](long k) { return std::atomic_ref<int>(piece[static_cast<std::size_t>(k)].state); };
    std::atomic<long> next{1};
    auto from = [&](long k) { return frame::piece_start(n, pieces, k); };
    auto set_state = [&](long k, int s) {
        state(k).store(s, std::memory_order_release);
        state(k).notify_one();
    };
    // The caller's part: the pieces in order. Run on the caller as one of
    // the team's tasks, or after the team when the helpers took every task.
    auto take_pieces = [&] {
        for (long k = 0; k < pieces; ++k) {
            for (;;) {
                const int s = state(k).load(std::memory_order_acquire);
                if (s == failed)
                    return; // the helper's failure is rethrown once the team is done
                if (s == made)
                    break;
                if (s == in_depot) {
                    if (char* chunk = piece[static_cast<std::size_t>(k)].first)
                        depot_strings::take_strings(depot, to, length.data(), from(k), from(k + 1), chunk);
                    break;
                }
                const long j = next.fetch_add(1, std::memory_order_relaxed);
                if (j >= pieces) {
                    // Piece k is a helper's, and not written yet.
                    state(k).wait(waiting, std::memory_order_acquire);
                    continue;
                }
                direct_strings sink{to};
                body(from(j), from(j + 1), sink);
                state(j).store(made, std::memory_order_relaxed);
            }
        }
    };
    const std::thread::id caller = std::this_thread::get_id();
    bool taken = false;
    frame::share_tasks(threads, threads, [&](int) {
        if (std::this_thread::get_id() == caller) {
            if (!taken) {
                taken = true;
                take_pieces();
            }
            return;
        }
        for (long k; (k = next.fetch_add(1, std::memory_order_relaxed)) < pieces;) {
            try {
                depot_strings sink(depot, to, length.data());
                body(from(k), from(k + 1), sink);
                piece[static_cast<std::size_t>(k)].first = sink.first();
            } catch (...) {
                set_state(k, failed);
                throw;
            }
            set_state(k, in_depot);
        }
    });
    if (!taken)
        take_pieces();
}

// to[i] = text(i, scratch) for every i in [0, n), as make_strings shares the
// work: text gives a view of the new text (of its own bytes, the input's, or
// the thread's scratch string, kept from one text to the next).
template <class Text> void make_each_string(std::string* to, long n, long per_thread, text_cost cost, Text text)
{
    make_strings(to, n, per_thread, cost, [&](long from, long end, auto& sink) {
        std::string scratch;
        for (long i = from; i < end; ++i)
            sink.set(i, text(i, scratch));
    });
}

} // namespace zenvol::texts
