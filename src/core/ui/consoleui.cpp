#include "core/ui/consoleui.h"

#include "core/text/harmlesstext.h"

namespace byzel {
namespace {

// A message of the string table as one line: the core puts a path on a line of its own in
// front of the text, and some texts have lines of their own. The lead comes from files and
// names, so its control characters are shown harmlessly; the text's lines are joined.
std::string messageLine(int messageId, std::string_view text) {
    std::string_view lead = text, own;
    if (const std::string_view table = stringText(messageId);
        !table.empty() && text.ends_with(table)) {
        lead = text.substr(0, text.size() - table.size());
        own = table;
    }
    const bool leadOnItsLine = lead.ends_with('\n');
    if (leadOnItsLine)
        lead.remove_suffix(1);
    std::string line = harmlessText(lead);
    if (leadOnItsLine && !own.empty())
        line += ": ";
    for (const char c : own)
        line += c == '\n' ? std::string(": ") : std::string(1, c);
    return line;
}

} // namespace

int ConsoleUi::showMessageBox(int messageId, const std::string& text, BoxStyle style) {
    if (messageId == msg::AskOverwriteFile && m_overwriteAllowed)
        return Yes;
    const bool unnamedFileFailure =
        (messageId == msg::OpenFailed || messageId == msg::WriteFailed) &&
        text == stringText(messageId);
    if (unnamedFileFailure && !m_outputPath.empty())
        return showMessageBox(messageId, m_outputPath + "\n" + text, style);
    switch (style) {
    case BoxStyle::Error:
    case BoxStyle::Information:
        print(m_prefix, messageLine(messageId, text));
        return Ok;
    case BoxStyle::YesNo:
        print(m_prefix, messageLine(messageId, text) + " -> No (nobody is asked here)");
        return No;
    case BoxStyle::YesNoCancel:
        print(m_prefix, messageLine(messageId, text) + " -> Cancel (nobody is asked here)");
        return Cancel;
    }
    return NoButton;
}

void ConsoleUi::error(const std::string& text) {
    print(m_prefix, harmlessText(text));
}

void ConsoleUi::note(const std::string& text) {
    print(m_prefix + "note: ", harmlessText(text));
}

void ConsoleUi::warning(const std::string& text) {
    print(m_prefix + "warning: ", harmlessText(text));
}

void ConsoleUi::print(const std::string& prefix, const std::string& line) {
    // One line per message reads better in a terminal and in logs.
    const std::string whole = prefix + line + '\n';
    std::fputs(whole.c_str(), m_out);
    std::fflush(m_out);
}

} // namespace byzel
