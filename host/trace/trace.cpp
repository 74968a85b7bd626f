/*
 * Packs host calls into tagged bytes as they happen and turns them into text when the log is
 * taken. The Put functions append items through Grow, which falls back to GrowBlock when the
 * current block is full; that is also where old blocks are let go. Take then walks the blocks from
 * oldest to newest, passing over surplus records with Skip and printing the rest with Format. The
 * writers, SkipItem and Format must agree on the layout of each tag, as a record carries no total
 * length.
 */
#include "trace.h"

#include <cstdlib>
#include <cstring>

#include "value_text.h"

namespace host {

namespace {

// Told apart by its address alone; its fields are not read.
const HandleEntry kUnknownEntry;

}  // namespace

const HandleEntry* const TraceLog::kUnknown = &kUnknownEntry;

namespace {

// A particle stream's values in their declared order, the texture last.
std::string SpecText(const PARTICLESTREAMSPEC& s, const std::string& texture) {
    // The texture comes in as text because s.tex is a raw handle from the time of the call, which
    // may name nothing by now.
    return "{" + std::to_string(s.flags) + ", " + fmt::Num(s.srcsize) + ", " + fmt::Num(s.srcrate) + ", " +
           fmt::Num(s.v0) + ", " + fmt::Num(s.srcspread) + ", " + fmt::Num(s.lifetime) + ", " +
           fmt::Num(s.growthrate) + ", " + fmt::Num(s.atmslowdown) + ", " +
           std::to_string(static_cast<int>(s.ltype)) + ", " + std::to_string(static_cast<int>(s.levelmap)) +
           ", " + fmt::Num(s.lmin) + ", " + fmt::Num(s.lmax) + ", " +
           std::to_string(static_cast<int>(s.atmsmap)) + ", " + fmt::Num(s.amin) + ", " + fmt::Num(s.amax) +
           ", " + texture + "}";
}

// Reads a record back in the order it was written.
struct Reader {
    const unsigned char* p;
    template <typename T>
    T Get() {
        // Values follow one-byte tags and so lie at any alignment; the copy makes reading them
        // valid. T must be the very type that was written, or all later reads are out of step.
        T v;
        std::memcpy(&v, p, sizeof v);
        p += sizeof v;
        return v;
    }
    std::string Bytes() {
        uint32_t n = Get<uint32_t>();
        std::string s(reinterpret_cast<const char*>(p), n);
        p += n;
        return s;
    }
};

}  // namespace

TraceLog& TraceLog::operator=(TraceLog&& other) noexcept {
    blocks_ = std::move(other.blocks_);
    // Found anew in the moved blocks, since last_ must point into this log's own deque. The source
    // is left with no block, and its next record opens one.
    last_ = blocks_.empty() ? nullptr : &blocks_.back();
    spare_ = std::move(other.spare_);
    recordStart_ = other.recordStart_;
    records_ = other.records_;
    window_ = other.window_;
    dropped_ = other.dropped_;
    handles_ = other.handles_;
    other.blocks_.clear();
    other.last_ = nullptr;
    other.recordStart_ = other.records_ = other.window_ = 0;
    other.dropped_ = 0;
    return *this;
}

// ---- writing

const HandleEntry* TraceLog::Resolve(const void* handle) const {
    // Null stays null, apart from unknown. An entry still held but no longer alive counts as
    // unknown, and so does every other handle when the log has no index.
    if (handle == nullptr) return nullptr;
    const HandleEntry* e = handles_ != nullptr ? handles_->Find(handle) : nullptr;
    return (e != nullptr && e->alive) ? e : kUnknown;
}

// The label is copied now, because the entry may be released and its slot given to another object
// before the trace is printed.
void TraceLog::PutEntry(const HandleEntry* e) {
    if (e == nullptr)
        *Grow(1) = kNull;
    else if (e == kUnknown)
        *Grow(1) = kUnknownHandle;
    else
        PutText(kHandle, e->label);
}

// With 4096 bytes of capacity, a record begun at 4000, a size of 4090 and n = 20, 90 bytes are
// carried: the new block gets them at 0, the caller writes at 90, and the size becomes 110. Called
// from Begin, nothing is carried.
unsigned char* TraceLog::GrowBlock(size_t n) {
    Block* from = last_;
    size_t carried = from != nullptr ? from->size - recordStart_ : 0;
    // A block the newer ones no longer need for the window goes first.
    while (window_ > 0 && !blocks_.empty() && records_ - blocks_.front().records >= window_) {
        // With a window of 100, 150 records held and 40 in the oldest block, the newer ones hold
        // 110, so it goes. If the next holds 30, only 80 would remain, so it stays. A window of 0
        // keeps everything.
        Block& oldest = blocks_.front();
        // The full block stays, as the begun record has yet to be copied out of it.
        if (&oldest == from) break;
        // Only calls are counted as dropped, while records_ also loses the block's markers.
        dropped_ += oldest.calls;
        records_ -= oldest.records;
        // Keeping the buffer lets steady recording go round without allocating. If several blocks
        // go at once, only the last one's buffer is kept.
        spare_ = std::move(oldest);
        blocks_.pop_front();
    }
    // The extra byte is for the end mark that Take writes at b.size.
    size_t need = carried + n + 1;
    Block block;
    if (spare_.bytes != nullptr && spare_.capacity >= need) {
        block = std::move(spare_);
        block.size = block.records = block.calls = 0;
        // Taken: what is left of it is no block to use again.
        spare_ = Block{};
    } else {
        // A record longer than a normal block gets a block of its own size, since a record is not
        // split.
        block.capacity = need > kBlockBytes ? need : kBlockBytes;
        block.bytes.reset(new unsigned char[block.capacity]);
    }
    // Adding to or popping from the ends of a deque leaves its other elements in place, so from is
    // still valid here.
    blocks_.push_back(std::move(block));
    Block* to = &blocks_.back();
    if (carried > 0) {
        // The record begun in the full block moves over whole, and its count with it.
        std::memcpy(to->bytes.get(), from->bytes.get() + recordStart_, carried);
        // Cuts the moved record off the old block; this needs recordStart_ before it is reset
        // below. If the record began at 0, the old block stays behind with no records, which the
        // readers and the window loop accept. records_ is unchanged, as the record only moved.
        from->size = recordStart_;
        --from->records;
        ++to->records;
        if (to->bytes[0] == kCall) {
            --from->calls;
            ++to->calls;
        }
    }
    to->size = carried;
    recordStart_ = 0;
    last_ = to;
    unsigned char* at = to->bytes.get() + to->size;
    to->size += n;
    return at;
}

// One Grow for the whole item keeps tag, length and bytes together even when a new block is
// opened. A label "th0" takes 1 + 4 + 3 = 8 bytes.
void TraceLog::PutText(Tag tag, const char* s, size_t n) {
    uint32_t length = static_cast<uint32_t>(n);
    unsigned char* at = Grow(1 + sizeof length + n);
    at[0] = tag;
    std::memcpy(at + 1, &length, sizeof length);
    if (n > 0) std::memcpy(at + 1 + sizeof length, s, n);
}

void TraceLog::Put(const VECTOR3* v) {
    if (v == nullptr)
        *Grow(1) = kNull;
    else
        Put(*v);
}

// The characters are copied, unlike those of a literal, so the caller's buffer may change or go
// afterwards.
void TraceLog::Put(const char* s) {
    if (s == nullptr)
        *Grow(1) = kNull;
    else
        PutText(kText, s, std::strlen(s));
}

void TraceLog::Put(const PARTICLESTREAMSPEC* s) {
    if (s == nullptr) {
        *Grow(1) = kNull;
        return;
    }
    // The texture must follow as an item of its own: SkipItem and Format both expect one right
    // after the struct's bytes.
    Item(kSpec, *s);
    PutEntry(Resolve(s->tex));
}

void TraceLog::Put(trace::HandleList h) {
    // A null list or a count of zero or less is recorded as an empty list and prints as [].
    uint32_t n = (h.list != nullptr && h.n > 0) ? static_cast<uint32_t>(h.n) : 0;
    Item(kHandles, n);
    for (uint32_t i = 0; i < n; ++i) PutEntry(Resolve(h.list[i]));
}

void TraceLog::PutHandle(const void* handle) { PutEntry(Resolve(handle)); }

// ---- window

const unsigned char* TraceLog::SkipItem(const unsigned char* p) {
    // Each size here must match what the writer put down; a new tag needs a case both here and in
    // Format.
    uint32_t n;
    switch (*p) {
        case kResult:
        case kTrue:
        case kFalse:
        case kNull:
        case kUnknownHandle:
            return p + 1;
        case kDouble:
        case kInt:
        case kUnsigned:
            return p + 1 + 8;
        case kLiteral:
        case kWord:
            return p + 1 + sizeof(void*);
        case kVec:
            return p + 1 + sizeof(VECTOR3);
        case kMat:
            return p + 1 + sizeof(MATRIX3);
        case kText:
        case kTarget:
        case kVesselName:
        case kQuotedName:
        case kQuotedClass:
        case kHandle:
            std::memcpy(&n, p + 1, sizeof n);
            return p + 1 + sizeof n + n;
        case kHandles:
            std::memcpy(&n, p + 1, sizeof n);
            p += 1 + sizeof n;
            // Elements differ in length, a label against a single byte, so each must be stepped
            // over in turn.
            for (uint32_t i = 0; i < n; ++i) p = SkipItem(p);
            return p;
        case kSpec:
            return SkipItem(p + 1 + sizeof(PARTICLESTREAMSPEC));
        default:
            // Only this file writes records, so this cannot be.
            std::abort();
    }
}

// Tags are looked at only where an item starts, so a data byte that equals kCall is not taken for
// a new record. The block's end mark must be in place, or the last record would run on.
const unsigned char* TraceLog::Skip(const unsigned char* p) {
    ++p;  // the kind
    while (*p != kCall && *p != kMarker && *p != kEnd) p = SkipItem(p);
    return p;
}

// ---- reading

std::string TraceLog::Format(const unsigned char** at) {
    Reader r{*at};
    // A marker has a fixed layout, so the tags of its two items are read only to step over them.
    if (r.Get<unsigned char>() == kMarker) {
        r.Get<unsigned char>();
        const char* callback = r.Get<const char*>();
        r.Get<unsigned char>();
        double t = r.Get<double>();
        *at = r.p;
        return std::string("# ") + callback + " t=" + fmt::Num(t);
    }
    std::string out;
    // Before the name: nothing written yet; then "(" opens the arguments,
    // and each argument or result after the first is set off by ", ".
    bool first = true;
    // Tells whether kResult has already closed the argument list.
    bool result = false;
    // A handle item of a list or a particle stream: null, unknown or a label.
    auto label = [&r]() -> std::string {
        unsigned char tag = r.Get<unsigned char>();
        if (tag == kNull) return "null";
        if (tag == kUnknownHandle) return "unknown";
        return r.Bytes();
    };
    auto sep = [&] {
        if (!first) out += ", ";
        first = false;
    };
    while (*r.p != kCall && *r.p != kMarker && *r.p != kEnd) {
        unsigned char tag = r.Get<unsigned char>();
        switch (tag) {
            case kTarget:
                out += r.Bytes() + ".";
                break;
            case kLiteral:
                out += r.Get<const char*>();
                out += '(';
                break;
            case kResult:
                out += ") -> ";
                // Starting afresh keeps a comma away from the first result: arguments 1, 2 and
                // results 3, 4 give "(1, 2) -> 3, 4".
                first = true;
                result = true;
                break;
            case kDouble:
                sep();
                out += fmt::Num(r.Get<double>());
                break;
            case kInt:
                sep();
                out += std::to_string(r.Get<int64_t>());
                break;
            case kUnsigned:
                sep();
                out += std::to_string(r.Get<uint64_t>());
                break;
            case kTrue:
            case kFalse:
                sep();
                out += tag == kTrue ? "true" : "false";
                break;
            case kVec:
                sep();
                out += fmt::Vec(r.Get<VECTOR3>());
                break;
            case kMat:
                sep();
                out += fmt::Mat(r.Get<MATRIX3>());
                break;
            case kText:
                sep();
                out += '"' + r.Bytes() + '"';
                break;
            case kVesselName:
                sep();
                out += r.Bytes();
                break;
            case kQuotedName:
            case kQuotedClass:
                sep();
                out += '"' + r.Bytes() + '"';
                break;
            case kWord:
                sep();
                out += r.Get<const char*>();
                break;
            case kNull:
                sep();
                out += "null";
                break;
            case kHandle:
                sep();
                out += r.Bytes();
                break;
            case kUnknownHandle:
                sep();
                out += "unknown";
                break;
            case kHandles: {
                sep();
                uint32_t n = r.Get<uint32_t>();
                out += '[';
                for (uint32_t i = 0; i < n; ++i) {
                    if (i > 0) out += ", ";
                    out += label();
                }
                out += ']';
                break;
            }
            case kSpec: {
                sep();
                // Read in a statement of its own, so that the struct is taken before label() moves
                // on to the texture.
                PARTICLESTREAMSPEC s = r.Get<PARTICLESTREAMSPEC>();
                out += SpecText(s, label());
                break;
            }
            default:
                // Only this file writes records, so this cannot be.
                std::abort();
        }
    }
    // A call recorded without results still needs its closing bracket.
    if (!result) out += ')';
    *at = r.p;
    return out;
}

size_t TraceLog::Bytes() const {
    size_t n = 0;
    // Counts what is allocated, not what is filled, the spare block included.
    for (const Block& b : blocks_) n += b.capacity;
    return n + spare_.capacity;
}

std::vector<std::string> TraceLog::Take(size_t window) {
    // Blocks go only as a whole, so more than the window may be held: with 150 records and a
    // window of 100, the oldest 50 are skipped.
    size_t skip = (window > 0 && records_ > window) ? records_ - window : 0;
    std::vector<std::string> out;
    out.reserve(records_ - skip + 1);
    // Kept apart from out because the line on dropped calls comes first, while its count is
    // complete only after the skipping.
    std::vector<std::string> lines;
    uint64_t dropped = dropped_;
    for (Block& b : blocks_) {
        // Grow and Begin keep this byte free. It ends the block's last record, while b.records
        // decides how many are read.
        b.bytes[b.size] = kEnd;
        const unsigned char* p = b.bytes.get();
        for (size_t i = 0; i < b.records; ++i) {
            if (skip > 0) {
                if (*p == kCall) ++dropped;
                p = Skip(p);
                --skip;
            } else {
                lines.push_back(Format(&p));
            }
        }
    }
    if (dropped > 0) out.push_back("# " + std::to_string(dropped) + " earlier calls dropped");
    out.insert(out.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
    *this = TraceLog(handles_);
    return out;
}

}  // namespace host
