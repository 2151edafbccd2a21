// Test support for the text routines: texts in heap buffers of exactly the size a
// routine is promised, so a read or write past them shows under the address sanitizer.
#ifndef TESTS_UTIL_EXACT_BUFFER_H
#define TESTS_UTIL_EXACT_BUFFER_H

#include <cstring>
#include <memory>
#include <string>

// A buffer of exactly `size` bytes holding text and its terminator (text must fit).
inline std::unique_ptr<char[]> ExactBuffer(const std::string& text, size_t size) {
  auto buf = std::make_unique<char[]>(size);
  std::memcpy(buf.get(), text.c_str(), text.size() + 1 <= size ? text.size() + 1 : size);
  return buf;
}

// A buffer holding text and its terminator and nothing more.
inline std::unique_ptr<char[]> ExactBuffer(const std::string& text) {
  return ExactBuffer(text, text.size() + 1);
}

// A buffer holding the characters of text without a terminator.
inline std::unique_ptr<char[]> UnterminatedBuffer(const std::string& text) {
  auto buf = std::make_unique<char[]>(text.size());
  std::memcpy(buf.get(), text.data(), text.size());
  return buf;
}

#endif  // TESTS_UTIL_EXACT_BUFFER_H
