// The scenario handles through which vessels read and write their lines, and
// what the world notes while they read.
#include <cstring>
#include <filesystem>

#include "hostfile.h"
#include "text.h"
#include "world.h"

namespace host {

ScenarioStream* World::Stream(FILEHANDLE scn) const {
    HandleEntry* e = CheckHandle(scn, HandleKind::File);
    if (e == nullptr) return nullptr;
    auto it = streams_.find(e);
    return it == streams_.end() ? nullptr : it->second.get();
}

// The pointer is only compared with the live ones, not followed, so a stale or foreign one gives
// null.
LoadingStatus* World::Status(void* status) const {
    for (LoadingStatus* p : liveStatus_)
        if (p == status) return p;
    return nullptr;
}

// Takes next as one past the line in hand: with next at 3 the answer is lineNumbers[2]. Before the
// first read, or with next beyond the list, it is 0.
int LoadingStatus::Line() const {
    if (stream == nullptr || stream->next == 0 || stream->next > stream->lineNumbers.size()) return 0;
    return stream->lineNumbers[stream->next - 1];
}

HandleEntry* World::OpenStream(std::unique_ptr<ScenarioStream> stream) {
    HandleEntry* e;
    if (freeStreamHandles_.empty()) {
        e = NewHandle(HandleKind::File, 0, "scn");
    } else {
        e = freeStreamHandles_.back();
        freeStreamHandles_.pop_back();
        e->alive = true;
    }
    streams_[e] = std::move(stream);
    return e;
}

void World::CloseStream(HandleEntry* e) {
    // The erase is also the test for an open stream: a second close finds nothing and stops here,
    // so an entry cannot enter the free list twice and then serve two streams at once.
    if (e == nullptr || streams_.erase(e) == 0) return;
    // A scenario handle means something only during the callback it was
    // given to, so its entry can serve the next stream.
    e->alive = false;
    freeStreamHandles_.push_back(e);
}

FILEHANDLE World::OpenScenarioBuffer(const std::vector<std::string>& toRead) {
    auto stream = std::make_unique<ScenarioStream>();
    stream->file = "buffer";
    for (size_t i = 0; i < toRead.size(); ++i) {
        stream->lines.push_back(text::TrimLeft(toRead[i]));
        stream->lineNumbers.push_back(static_cast<int>(i + 1));
    }
    return HandleOf<FILEHANDLE>(OpenStream(std::move(stream)));
}

std::vector<std::string> World::ScenarioBufferLines(FILEHANDLE scn) const {
    ScenarioStream* s = Stream(scn);
    return s ? s->written : std::vector<std::string>();
}

void World::CloseScenarioBuffer(FILEHANDLE scn) {
    HandleEntry* e = CheckHandle(scn, HandleKind::File);
    if (e == nullptr || e == cfgHandle_) return;
    CloseStream(e);
}

std::string World::OnDisk(const std::string& path) const {
    return (std::filesystem::path(root_) / hostfile::Resolve(path.c_str())).lexically_normal().string();
}

std::vector<std::string> World::TakeWarnings() {
    std::vector<std::string> out;
    // The swap leaves the world's list empty, so each warning is handed out once.
    out.swap(warnings_);
    return out;
}

void World::NoteDebugChange(ScenarioStream& s) {
    if (s.vessel.empty()) return;
    // The length is bounded by the buffer, so text that fills it without a terminator is not read
    // past its end.
    std::string now(debug_, strnlen(debug_, sizeof debug_));
    if (now == s.debugSeen) return;
    // Remembered before the test for empty text: clearing the line gives no warning, but the same
    // text written again afterwards does. "low", "", "low" warns twice.
    s.debugSeen = now;
    if (now.empty()) return;
    int line = s.next > 0 && s.next <= s.lineNumbers.size() ? s.lineNumbers[s.next - 1] : 0;
    warnings_.push_back(s.file + ":" + std::to_string(line) + ": " + s.vessel + ": " + now);
}

}  // namespace host
