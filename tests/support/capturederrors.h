/*
 * Redirects std::cerr into a string for the object's lifetime and restores the earlier buffer when
 * it is destroyed.
 */
#pragma once

#include <iostream>
#include <sstream>
#include <string>

namespace byzel::testing {

// What is written to std::cerr while this lives.
class CapturedErrors {
public:
    CapturedErrors() : m_old(std::cerr.rdbuf(m_text.rdbuf())) {}
    ~CapturedErrors() { std::cerr.rdbuf(m_old); }
    CapturedErrors(const CapturedErrors&) = delete;
    CapturedErrors& operator=(const CapturedErrors&) = delete;

    [[nodiscard]] std::string text() const { return m_text.str(); }

private:
    // Declared before m_old so it already exists when m_old's initializer hands its buffer to
    // std::cerr.
    std::ostringstream m_text;
    std::streambuf* m_old;
};

} // namespace byzel::testing
