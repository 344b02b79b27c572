/*
 * Gathers a command's text in m_pending and writes it in pieces of at least 256 KiB. open picks
 * standard output or a ReplacingFile; finish writes the rest and commits the file only when every
 * write succeeded, discarding it otherwise. After the first failed write, m_failed makes write and
 * flush drop text and return false.
 */
#include "cli/commandoutput.h"

#include "core/dumpfile/filecopy.h"
#include "core/text/harmlesstext.h"
#include "core/text/messages.h"
#include "core/ui/uiport.h"

#include <unistd.h>

namespace byzel::cli {
namespace {

constexpr std::size_t kWritePiece = 256 * 1024;

} // namespace

bool CommandOutput::open(const std::string& path, UiPort& ui) {
    if (path.empty()) {
        m_fd = STDOUT_FILENO;
        m_toTerminal = ::isatty(STDOUT_FILENO) == 1;
        return true;
    }
    if (!m_file.open(path)) {
        showMessage(ui, msg::OpenFailed, path + "\n");
        return false;
    }
    m_path = path;
    m_fd = m_file.fd();
    return true;
}

bool CommandOutput::write(std::string_view text) {
    if (m_failed)
        return false;
    if (m_toTerminal)
        m_pending += harmlessText(text, {.keepLayout = true});
    else
        m_pending += text;
    // Flushes only once the gathered text reaches kWritePiece; until then the text just waits in
    // m_pending.
    return m_pending.size() < kWritePiece || flush();
}

bool CommandOutput::flush() {
    if (!m_failed && !m_pending.empty())
        m_failed = !writeAll(m_fd, m_pending.data(), m_pending.size());
    m_pending.clear();
    return !m_failed;
}

bool CommandOutput::finish(UiPort& ui) {
    const bool toStandardOutput = m_fd == STDOUT_FILENO;
    // commit is skipped for standard output, where m_file was never opened.
    const bool written = flush() && (toStandardOutput || m_file.commit());
    if (!written) {
        m_file.discard();
        showMessage(ui, msg::WriteFailed, (toStandardOutput ? "standard output" : m_path) + "\n");
    }
    return written;
}

bool printOutput(std::string_view text, UiPort& ui) {
    CommandOutput output;
    if (!output.open({}, ui))
        return false;
    output.write(text);
    return output.finish(ui);
}

} // namespace byzel::cli
