#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace byzel {

// A file that a rewrite, a backup or a save was writing beside its target when the program was
// killed outright (SIGKILL, a power cut): a new content never put in place, or a backup never
// given its name.
struct Leftover {
    std::string path;
    std::int64_t size = 0;
};

// The leftovers in the folder of the file at path: regular files named as tempNameBeside names
// them that nobody holds locked (a running program holds every file it writes so). Oldest
// first.
[[nodiscard]] std::vector<Leftover> findLeftoversBeside(const std::string& path);

} // namespace byzel
