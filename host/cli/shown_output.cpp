/*
 * Gathers characters and blocks in pending_ and writes them out escaped when a newline or a sync
 * comes. Both writing paths and sync go through Pass, and one short write sets failed_ for good,
 * which each of them then reports to the stream. OutputLost looks at the two streams afterwards.
 */
#include "shown_output.h"

#include <cerrno>
#include <cstring>

#include "text.h"

namespace host {

bool ShownText::Pass() {
    if (pending_.empty()) return !failed_;
    std::string shown = text::EscapeBadUtf8(pending_);
    // Emptied even after a failure, so lost text is dropped and not tried again.
    pending_.clear();
    if (!failed_ && to_->sputn(shown.data(), static_cast<std::streamsize>(shown.size())) !=
                        static_cast<std::streamsize>(shown.size()))
        failed_ = true;
    return !failed_;
}

ShownText::int_type ShownText::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    pending_ += traits_type::to_char_type(c);
    if (c == '\n' && !Pass()) return traits_type::eof();
    return c;
}

std::streamsize ShownText::xsputn(const char* s, std::streamsize n) {
    pending_.append(s, static_cast<size_t>(n));
    // Whole lines go on: a character never spans a line end.
    size_t end = pending_.rfind('\n');
    if (end != std::string::npos && end + 1 == pending_.size()) return Pass() ? n : 0;
    // With "a\nb" pending, "a\n" goes out and "b" waits, as a character cut in two would be
    // escaped as bad bytes.
    if (end != std::string::npos) {
        std::string rest = pending_.substr(end + 1);
        pending_.resize(end + 1);
        bool ok = Pass();
        // Pass empties pending_, so the tail goes back only after it.
        pending_ = std::move(rest);
        if (!ok) return 0;
    }
    return n;
}

int ShownText::sync() {
    if (!Pass()) return -1;
    return to_->pubsync() == 0 ? 0 : -1;
}

bool OutputLost(std::ostream& out, std::ostream& err) {
    if (out.good() && err.good()) return false;
    // Right after the failed write: the reason is still the system's last.
    const int code = errno;
    const std::string reason = code != 0 ? std::strerror(code) : "the stream failed";
    if (!out.good()) {
        err << "error: cannot write standard output: " << reason << "\n";
        err.flush();
    } else {
        out << "error: cannot write standard error: " << reason << "\n";
        out.flush();
    }
    return true;
}

}  // namespace host
