#include "core/structure/ksyfile.h"

#include "core/dumpfile/uniquefd.h"
#include "core/text/messages.h"
#include "core/ui/uiport.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace byzel {

std::optional<std::string> readDescriptionFile(const std::string& path, UiPort& ui) {
    // Not blocking: a pipe put in the file's place must not hang the program.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st;
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        showMessage(ui, msg::OpenFailed, path + "\n");
        return std::nullopt;
    }
    if (static_cast<std::uint64_t>(st.st_size) > kMaxDescriptionBytes) {
        showMessage(ui, msg::KsyTooLarge, path + "\n");
        return std::nullopt;
    }
    // One byte more than the limit tells a file that grew since the size was looked at.
    std::string text(kMaxDescriptionBytes + 1, '\0');
    std::size_t filled = 0;
    while (filled < text.size()) {
        const ssize_t n = ::read(fd.get(), text.data() + filled, text.size() - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            showMessage(ui, msg::ReadFailed, path + "\n");
            return std::nullopt;
        }
        if (n == 0)
            break;
        filled += static_cast<std::size_t>(n);
    }
    if (filled > kMaxDescriptionBytes) {
        showMessage(ui, msg::KsyTooLarge, path + "\n");
        return std::nullopt;
    }
    text.resize(filled);
    return text;
}

} // namespace byzel
