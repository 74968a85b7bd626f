// Script lines and -e commands: a script's text, read line by line as
// headless-host reads it. Every line is a command or refused with a message
// that is short and shows no control character; a comment after a line
// changes nothing of what the line says.
#include <cstddef>
#include <cstdint>
#include <string>

#include "command_line.h"
#include "fuzz_check.h"

namespace {

// Longer than any message: a usage line, or a word cut to its shown length
// in a sentence.
const size_t MESSAGE_MAX = 400;

bool SameCommand(const host::Command& a, const host::Command& b) {
    return a.kind == b.kind && a.print == b.print && a.names == b.names && a.text == b.text &&
           a.vec.x == b.vec.x && a.vec.y == b.vec.y && a.vec.z == b.vec.z && a.number == b.number &&
           a.count == b.count && a.ports[0] == b.ports[0] && a.ports[1] == b.ports[1] && a.group == b.group &&
           a.key == b.key && a.held == b.held && a.press == b.press && a.release == b.release && a.on == b.on;
}

void CheckLine(const std::string& line) {
    host::Command command;
    std::string error;
    bool ok = host::ParseCommand(line, &command, &error);
    if (!ok) {
        FUZZ_CHECK(!error.empty() && error.size() <= MESSAGE_MAX);
        for (char c : error) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
    }
    host::Command commented;
    std::string commentError;
    bool commentOk = host::ParseCommand(line + " # a note", &commented, &commentError);
    FUZZ_CHECK(commentOk == ok);
    if (ok)
        FUZZ_CHECK(SameCommand(command, commented));
    else
        FUZZ_CHECK(commentError == error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string script(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start < script.size()) {
        size_t end = script.find('\n', start);
        if (end == std::string::npos) end = script.size();
        std::string line = script.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        CheckLine(line);
        start = end + 1;
    }
    return 0;
}
