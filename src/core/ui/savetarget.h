#pragma once

#include <span>
#include <string>

namespace byzel {

class UiPort;

// A file that what the user saves must never replace, and the message that says so.
struct KeptFile {
    std::string path;
    int refusal = 0;
};

// Whether two paths name the same existing file, however each is spelled: a link, "./", a
// second hard link all lead to one file.
[[nodiscard]] bool sameFile(const std::string& a, const std::string& b);

// Refuses path, telling so with the path in front of the kept file's message, when it names
// one of kept. True when refused.
[[nodiscard]] bool refuseKeptFile(const std::string& path, std::span<const KeptFile> kept,
                                  UiPort& ui);

// Whether the file the user chose may be written at path: not when it is one of kept (after
// refuseKeptFile's message), nor when something has that name and the answer to
// msg::AskOverwriteFile is No.
[[nodiscard]] bool confirmSaveTarget(const std::string& path, std::span<const KeptFile> kept,
                                     UiPort& ui);

} // namespace byzel
