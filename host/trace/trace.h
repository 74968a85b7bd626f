// A vessel's trace: the host calls made while its callbacks ran. A call is
// kept as its name and raw arguments in one byte buffer per vessel, and made
// into text ("Name(arg, arg) -> result", value_text.h) only when the trace is
// printed, so that recording costs a few stores and no allocation. Handles
// and vessel names are kept as the labels and names they stood for when the
// call was made, so that a trace needs nothing of the world to be printed:
// the entries of what is gone are used again. Each log keeps a window of the
// newest lines and counts the calls it dropped.
#ifndef HOST_TRACE_H
#define HOST_TRACE_H

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "handle_entry.h"
#include "handle_index.h"
#include "hostapi.h"

namespace host {

namespace trace {

// A literal printed as it stands ("status", "function"); it is not copied,
// so it must live as long as the program.
struct Word {
    const char* text;
};

// A vessel's name, as it stands or quoted, or its class name quoted, from
// the entry of the vessel's handle.
struct NameOf {
    const HandleEntry* vessel;
    bool quoted;
};
struct ClassOf {
    const HandleEntry* vessel;
};

// A handle that the host function has looked up already: entry is its live
// entry, or null when it is none, and the trace then looks at handle itself.
struct Looked {
    const void* handle;
    const HandleEntry* entry;
};

// A list of handles, printed [th0, th1].
struct HandleList {
    const void* const* list;
    int n;
};

}  // namespace trace

class TraceLog {
public:
    // Records go into blocks of this many bytes (more for one that is
    // longer); the oldest block goes as a whole once the newer ones hold the
    // window, so that nothing is ever moved.
    static const size_t kBlockBytes = 4096;

    TraceLog() = default;
    // handles: the index of the world whose calls are recorded here, which
    // tells its handles from any other pointer among the arguments.
    explicit TraceLog(const HandleIndex* handles) : handles_(handles) {}
    TraceLog(TraceLog&& other) noexcept { *this = std::move(other); }
    TraceLog& operator=(TraceLog&& other) noexcept;
    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;

    // ---- writing, one record at a time: a marker, or a call (BeginCall,
    // Name, arguments, optionally BeginResult and results)
    // The line that says which callback began, at simulation time t.
    void Marker(const char* callback, double t, size_t window) {
        Begin(kMarker, window);
        Item(kLiteral, callback);
        Item(kDouble, t);
    }
    // target: the handle entry of the vessel whose interface was called, when
    // it is not the vessel whose callback runs; else null.
    void BeginCall(const HandleEntry* target, size_t window) {
        Begin(kCall, window);
        if (target != nullptr) PutText(kTarget, target->name);
    }
    void Name(const char* name) { Item(kLiteral, name); }  // a literal
    void BeginResult() { *Grow(1) = kResult; }

    void Put(double v) { Item(kDouble, v); }
    void Put(float v) { Put(static_cast<double>(v)); }
    void Put(int v) { Item(kInt, static_cast<int64_t>(v)); }
    void Put(long v) { Item(kInt, static_cast<int64_t>(v)); }
    void Put(long long v) { Item(kInt, static_cast<int64_t>(v)); }
    void Put(unsigned v) { Item(kUnsigned, static_cast<uint64_t>(v)); }
    void Put(unsigned long v) { Item(kUnsigned, static_cast<uint64_t>(v)); }
    void Put(unsigned long long v) { Item(kUnsigned, static_cast<uint64_t>(v)); }
    void Put(unsigned short v) { Item(kUnsigned, static_cast<uint64_t>(v)); }
    void Put(bool v) { *Grow(1) = v ? kTrue : kFalse; }
    void Put(THGROUP_TYPE v) { Put(static_cast<int>(v)); }
    void Put(const VECTOR3& v) { Item(kVec, v); }
    void Put(const VECTOR3* v);
    void Put(const MATRIX3& m) { Item(kMat, m); }
    void Put(const char* s);  // quoted, or null
    void Put(char* s) { Put(static_cast<const char*>(s)); }
    void Put(const PARTICLESTREAMSPEC* s);
    void Put(PARTICLESTREAMSPEC* s) { Put(static_cast<const PARTICLESTREAMSPEC*>(s)); }
    void Put(trace::Word w) { Item(kWord, w.text); }
    void Put(trace::NameOf n) { PutText(n.quoted ? kQuotedName : kVesselName, n.vessel->name); }
    void Put(trace::ClassOf c) { PutText(kQuotedClass, c.vessel->className); }
    void Put(trace::HandleList h);
    void Put(trace::Looked l) {
        if (l.entry != nullptr)
            Put(l.entry);
        else
            PutHandle(l.handle);
    }
    // A handle whose entry the host has at hand: shown by its label, as
    // null, or as unknown once it is no longer alive.
    void Put(const HandleEntry* e) { PutEntry(e != nullptr && !e->alive ? kUnknown : e); }
    void Put(HandleEntry* e) { Put(static_cast<const HandleEntry*>(e)); }
    // Any other pointer is a handle: shown by its stable id, as null, or as
    // unknown when it is no live object of this world.
    template <typename T>
    void Put(T* handle) {
        static_assert(!std::is_same<std::remove_cv_t<T>, VECTOR3>::value &&
                          !std::is_same<std::remove_cv_t<T>, char>::value,
                      "not a handle");
        PutHandle(handle);
    }

    // Where the next record goes, for a caller that asks the processor for
    // it before it is written (null before the first).
    const void* BlockPlace() const { return last_; }
    const void* WritePlace() const { return last_ != nullptr ? last_->bytes.get() + last_->size : nullptr; }

    // ---- reading
    // Records held (calls and markers), and the bytes they take.
    size_t Size() const { return records_; }
    size_t Bytes() const;
    bool Empty() const { return records_ == 0 && dropped_ == 0; }
    // The newest `window` lines as text (0: all), after a line that says how
    // many calls before them were dropped, if any; the log is empty afterwards
    // and goes on recording in the same world.
    std::vector<std::string> Take(size_t window);

private:
    // What follows a tag byte in a record.
    enum Tag : unsigned char {
        kCall = 1,  // starts a call record
        kMarker,    // starts a marker: kLiteral, kDouble
        kTarget,    // u32 length, bytes: the name of the vessel whose interface was called
        kLiteral,   // pointer to a literal
        kResult,    // the results follow
        kDouble,    // double
        kInt,       // int64
        kUnsigned,  // uint64
        kTrue,
        kFalse,
        kVec,            // 3 doubles
        kMat,            // 9 doubles
        kText,           // u32 length, bytes; shown quoted
        kVesselName,     // u32 length, bytes: a vessel's name
        kQuotedName,     // the same, quoted
        kQuotedClass,    // u32 length, bytes: a vessel's class name, quoted
        kWord,           // pointer to a literal
        kNull,           //
        kHandle,         // u32 length, bytes: the label of a live handle
        kUnknownHandle,  // a handle that was no live object of the world it was given in
        kHandles,        // u32 count, as many kNull, kHandle or kUnknownHandle items
        kSpec,           // PARTICLESTREAMSPEC bytes, then the texture as one such item
        kEnd,            // after the last record, while it is read
    };

    // Stands for a handle that is no live object of the world it was given in.
    static const HandleEntry* const kUnknown;

    struct Block {
        std::unique_ptr<unsigned char[]> bytes;
        size_t size = 0, capacity = 0;
        size_t records = 0, calls = 0;
    };

    // Room for n more bytes of the record being written; returns where they
    // go. One byte more stays free, for the end mark while a block is read.
    unsigned char* Grow(size_t n) {
        if (last_ == nullptr || last_->size + n >= last_->capacity) return GrowBlock(n);
        unsigned char* at = last_->bytes.get() + last_->size;
        last_->size += n;
        return at;
    }
    template <typename T>
    void Item(Tag tag, const T& value) {
        unsigned char* at = Grow(1 + sizeof value);
        at[0] = tag;
        std::memcpy(at + 1, &value, sizeof value);
    }
    void Begin(Tag kind, size_t window) {
        window_ = window;
        if (last_ == nullptr || last_->size + 1 >= last_->capacity) {
            // Nothing of this record is written yet, so nothing is carried.
            recordStart_ = last_ != nullptr ? last_->size : 0;
            GrowBlock(0);
        }
        recordStart_ = last_->size;
        last_->bytes[last_->size++] = kind;
        ++last_->records;
        if (kind == kCall) ++last_->calls;
        ++records_;
    }
    // Opens a new block and carries the record being written over to it.
    unsigned char* GrowBlock(size_t n);
    void PutHandle(const void* handle);
    // A handle by its entry: null, the unknown mark, or one whose label it takes.
    void PutEntry(const HandleEntry* e);
    // The live entry behind a handle of the call's world, null for null, and
    // the unknown mark for anything else.
    const HandleEntry* Resolve(const void* handle) const;
    void PutText(Tag tag, const char* s, size_t n);
    void PutText(Tag tag, const std::string& s) { PutText(tag, s.data(), s.size()); }
    // Where the item that starts at p ends.
    static const unsigned char* SkipItem(const unsigned char* p);
    // The record that starts at *p as text; *p moves to the next record.
    static std::string Format(const unsigned char** p);
    // Where the record that starts at p ends.
    static const unsigned char* Skip(const unsigned char* p);

    // The records one after another, each a kind byte and its items; an
    // item is a tag byte and what the tag says follows. A record lies in one
    // block.
    std::deque<Block> blocks_;
    Block* last_ = nullptr;   // the block written to
    Block spare_;             // the last block let go, for the next one
    size_t recordStart_ = 0;  // where the record being written begins in *last_
    size_t records_ = 0;
    size_t window_ = 0;
    uint64_t dropped_ = 0;  // calls dropped before the first record held
    const HandleIndex* handles_ = nullptr;
};

// What a host function writes its call through: empty when nothing records
// the call, so that the arguments are not even looked at. Use it through
// HOST_TRACE; the results given to Returns must not call the host.
class Recorder {
public:
    Recorder() = default;
    explicit Recorder(TraceLog* log) : log_(log) {}
    explicit operator bool() const { return log_ != nullptr; }
    template <typename... A>
    Recorder& Call(const char* name, const A&... args) {
        log_->Name(name);
        (log_->Put(args), ...);
        return *this;
    }
    template <typename... R>
    void Returns(const R&... results) {
        log_->BeginResult();
        (log_->Put(results), ...);
    }

private:
    TraceLog* log_ = nullptr;
};

}  // namespace host

// HOST_TRACE(recorder, "Name", args...) records a call when recorder is not
// empty, and evaluates the arguments only then; `.Returns(result...)` may
// follow. The if-else form keeps it one statement in any context.
#define HOST_TRACE(recorder, ...)                        \
    if (::host::Recorder trace_ = (recorder); !trace_) { \
    } else                                               \
        trace_.Call(__VA_ARGS__)

#endif
