// framename.h: the file names of an animation's frames, shared by the
// loader, the asset tool and the tests. Frame 1 is base.drw, frame n >= 2 is
// the base followed by the counter character '0' + n (base2.drw, base3.drw,
// ... and on through the character codes after '9'); from a base of 8 or
// more characters the counter replaces the last character, so an
// 8-character base keeps every name within 8 characters.
#pragma once
#include <cstddef>
#include <cstring>
#include <string>

// The largest frame number: its counter is character 255.
constexpr int MAX_FRAME_NUMBER = 255 - '0';

// Writes the name of frame n (1 to MAX_FRAME_NUMBER) of the base of the
// given length into out, which holds length + 6 bytes.
inline void frame_file_name(char* out, const char* base, size_t length, int n) {
  std::memcpy(out, base, length);
  size_t end = length;
  if (n >= 2) {
    if (length >= 8) end = length - 1;
    out[end++] = char('0' + n);
  }
  std::memcpy(out + end, ".drw", 5);
}

inline std::string frame_file_name(const std::string& base, int n) {
  std::string out(base.size() + 6, '\0');
  frame_file_name(out.data(), base.c_str(), base.size(), n);
  out.resize(std::strlen(out.c_str()));
  return out;
}
