#pragma once

#include "core/dumpfile/replacingfile.h"

#include <string>
#include <string_view>

namespace byzel {
class UiPort;
}

namespace byzel::cli {

// Where a command's text goes: standard output, or a file that appears only once it is
// complete, so that a failed run leaves an earlier file of that name whole. Text is gathered
// and written in large pieces. Every command prints through here, so that a failed write
// (a full disk, a closed pipe) is reported and ends the command with status 1.
class CommandOutput {
public:
    // Starts the output: path, or standard output when path is empty. Shows msg::OpenFailed with
    // the path when the file cannot be created.
    [[nodiscard]] bool open(const std::string& path, UiPort& ui);
    // Adds text. False once writing has failed; the rest is then dropped. On a terminal, control
    // characters (but tabs and line ends) are shown in caret notation: text from files cannot
    // drive it. Each piece of text holds whole characters and line ends.
    bool write(std::string_view text);
    // Writes what is left and puts the file in place. Shows msg::WriteFailed with the path (or
    // "standard output") when anything failed.
    [[nodiscard]] bool finish(UiPort& ui);

private:
    bool flush();

    ReplacingFile m_file;
    std::string m_path;
    int m_fd = -1;
    bool m_toTerminal = false;
    std::string m_pending;
    bool m_failed = false;
};

// Prints text on standard output through a CommandOutput: true when it was all written.
[[nodiscard]] bool printOutput(std::string_view text, UiPort& ui);

} // namespace byzel::cli
