#pragma once
// Writes a file so that a failed or cancelled save loses nothing. The bytes go
// to a temporary file beside the target, renamed over it only once every write
// and the close succeeded; until then an existing file keeps its content.
// A target that exists and is not a regular file (a device, a pipe) is written
// directly. A symbolic link is followed: the file it points to is replaced.

#include <sys/types.h>

#include <array>
#include <string>
#include <string_view>

namespace terrabrick {

class SafeFile {
 public:
  // Creates the temporary file; fails with the I/O error's message.
  explicit SafeFile(const std::string& path);
  ~SafeFile();  // without Commit, the temporary file is removed
  SafeFile(const SafeFile&) = delete;
  SafeFile& operator=(const SafeFile&) = delete;

  void Write(std::string_view bytes);
  // For writers that format in place: room for at most `size` bytes (no more
  // than the buffer holds) at the end of the buffer, of which Advance keeps
  // the first n.
  char* Reserve(std::size_t size) {
    if (size > buffer_.size() - used_) Flush();
    return buffer_.data() + used_;
  }
  void Advance(std::size_t n) { used_ += n; }
  // Flushes, closes and puts the file in place.
  void Commit();

  const std::string& Path() const { return path_; }

 private:
  void Flush();
  void WriteAll(const char* data, std::size_t size);
  void StartWriteback();
  [[noreturn]] void Fail(const char* what, int error) const;

  std::string path_;    // as given, for messages
  std::string target_;  // where the file ends up, links followed
  std::string temp_;    // empty when writing the target directly
  int fd_ = -1;
  bool committed_ = false;
  std::size_t used_ = 0;
  off_t written_ = 0;      // bytes handed to the file so far
  off_t writtenBack_ = 0;  // of these, bytes whose writeback was started
  std::array<char, 1 << 16> buffer_;
};

}  // namespace terrabrick
