/*
 * Makes a uniquely named folder under TMPDIR (or /tmp when TMPDIR is unset or empty) with mkdtemp,
 * and removes it with everything inside when destroyed. The helpers build paths inside the folder
 * and write or read whole files as raw bytes; the static ones work on any path.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace byzel::testing {

// A folder of one test's own under the temporary folder, removed with its contents at the end.
class TempFolder {
public:
    TempFolder() {
        const char* tmpdir = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") + "/byzel-test-XXXXXX";
        // mkdtemp replaces the six X's in place, which is why pattern must be a mutable string; on
        // failure nothing is made and construction throws.
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a test folder");
        m_path = pattern;
    }
    ~TempFolder() {
        // Removal errors are swallowed because a destructor must not throw; a folder that cannot
        // be removed stays behind.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would remove the same folder a second time.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    [[nodiscard]] const std::string& path() const { return m_path; }
    [[nodiscard]] std::string path(std::string_view name) const {
        return m_path + "/" + std::string(name);
    }

    std::string write(std::string_view name, const std::vector<std::uint8_t>& bytes) const {
        return writeFile(path(name), bytes);
    }
    std::string write(std::string_view name, std::string_view text) const {
        return writeFile(path(name), text);
    }
    // Creates or truncates the file; if it cannot be opened, nothing is written and the path is
    // still returned.
    static std::string writeFile(const std::string& file, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return file;
    }
    static std::string writeFile(const std::string& file, std::string_view text) {
        return writeFile(file, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    // A missing or unreadable file gives an empty vector rather than an error.
    [[nodiscard]] static std::vector<std::uint8_t> read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Names of the entries, sorted.
    [[nodiscard]] std::vector<std::string> entries() const { return entriesOf(m_path); }
    // Names of the entries of any folder, sorted.
    static std::vector<std::string> entriesOf(const std::string& folder) {
        std::vector<std::string> names;
        // Throws filesystem_error if the folder cannot be opened; the iteration order is
        // unspecified, hence the sort.
        for (const auto& e : std::filesystem::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string m_path;
};

} // namespace byzel::testing
