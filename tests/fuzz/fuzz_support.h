// fuzz_support.h: what the fuzz targets share: an in-memory file that the
// file-based loaders can open by name, a scratch directory to work in, and
// giving back what the game keeps for its whole run, so that leak checking
// stays meaningful.
#pragma once
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "anim/anim.h"
#include "platform/kit.h"

namespace fuzz {

// A file held in memory (memfd); path() opens it afresh through /proc.
class memfile {
 public:
  memfile() {
    fd_ = memfd_create("fuzz-input", 0);
    if (fd_ < 0) std::abort();
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  ~memfile() { close(fd_); }
  memfile(const memfile&) = delete;
  memfile& operator=(const memfile&) = delete;

  // Replaces the content: the prefix, then the data.
  void set(const void* prefix, size_t plen, const uint8_t* data, size_t size) {
    if (ftruncate(fd_, 0) != 0) std::abort();
    if (plen && pwrite(fd_, prefix, plen, 0) != ssize_t(plen)) std::abort();
    if (size && pwrite(fd_, data, size, off_t(plen)) != ssize_t(size)) std::abort();
  }
  void set(const uint8_t* data, size_t size) { set(nullptr, 0, data, size); }
  const char* path() const { return path_.c_str(); }

 private:
  int fd_ = -1;
  std::string path_;
};

// A fresh directory, removed again when the process ends.
inline const std::filesystem::path& scratch_dir() {
  static const std::filesystem::path dir = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "dorplefuzz-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(scratch_dir(), ec);
    });
    return std::filesystem::path(tmpl);
  }();
  return dir;
}

// Makes the fuzzer's path arguments absolute (and its artifacts land where
// it was started), then works inside the scratch directory, where loaders
// find files by their bare names. For LLVMFuzzerInitialize, which runs
// before libFuzzer reads its arguments.
inline void enter_scratch(int* argc, char*** argv) {
  namespace fs = std::filesystem;
  static std::vector<std::string> args;
  static std::vector<char*> ptrs;
  const fs::path here = fs::current_path();
  bool prefix = false;
  for (int i = 0; i < *argc; ++i) {
    std::string a = (*argv)[i];
    for (const char* flag : {"-artifact_prefix=", "-exact_artifact_path=", "-dict="}) {
      const std::string f = flag;
      if (a.rfind(f, 0) == 0) {
        std::string value = a.substr(f.size());
        bool dir = !value.empty() && value.back() == '/';
        a = f + (here / value).lexically_normal().string() + (dir ? "/" : "");
        prefix = prefix || f == "-artifact_prefix=";
      }
    }
    if (i > 0 && !a.empty() && a[0] != '-') a = (here / a).lexically_normal().string();
    args.push_back(a);
  }
  if (!prefix) args.push_back("-artifact_prefix=" + here.string() + "/");
  for (std::string& a : args) ptrs.push_back(a.data());
  ptrs.push_back(nullptr);
  *argc = int(args.size());
  *argv = ptrs.data();
  fs::current_path(scratch_dir());
}

// Sets up the display as the game does before loading anything.
inline void display_up() {
  x_set_mode();
  x_set_doublebuffer();
  x_text_init();
}

// Frees every frame of an animation and leaves it empty.
inline void free_frames(animicon& a) {
  if (!a.head) return;
  a.tail->next = nullptr;
  for (animicon_node* n = a.head; n;) {
    animicon_node* next = n->next;
    std::free(n->image.bitmap);
    delete n;
    n = next;
  }
  a.head = a.tail = a.current = nullptr;
}

// Frees a map's storage (maps keep it for the whole game).
inline void free_map(animap& m) {
  if (m.icons)
    for (int i = 0; i < m.numicons; ++i) free_frames(m.icons[i]);
  m.release();
}

}  // namespace fuzz
