/*
 * Keeps a file's bytes either in a string or, from 2 MiB up unless KeepAsString was called, in a
 * block from the system; a non-null block_ decides which counts. A loader calls Reserve, fills
 * Data() and records the count with SetSize before reserving more, since only size_ bytes are
 * carried into a new block.
 */
#include "platform/files/file_bytes.h"

#include <cstring>
#include <new>
#include <utility>

#include "platform/os/os_files.h"

namespace {

// From this size on a file gets the system's memory; a smaller one has too few pages for
// the difference to show.
constexpr std::size_t kLargeFile = std::size_t{2} << 20;

}  // namespace

FileBytes::FileBytes(FileBytes&& other) noexcept
    : string_(std::move(other.string_)),
      block_(std::exchange(other.block_, nullptr)),
      block_size_(std::exchange(other.block_size_, 0)),
      size_(std::exchange(other.size_, 0)),
      keep_(std::exchange(other.keep_, false)),
      plain_(std::exchange(other.plain_, false)) {}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
  if (this != &other) {
    Release();
    string_ = std::move(other.string_);
    block_ = std::exchange(other.block_, nullptr);
    block_size_ = std::exchange(other.block_size_, 0);
    size_ = std::exchange(other.size_, 0);
    keep_ = std::exchange(other.keep_, false);
    plain_ = std::exchange(other.plain_, false);
  }
  return *this;
}

FileBytes::~FileBytes() {
  // Only the block can be left behind; string_ frees its own memory either way.
  if (!keep_) Release();
}

void FileBytes::Release() {
  if (block_) os_files::FreeLarge(block_, block_size_);
  block_ = nullptr;
  block_size_ = 0;
}

void FileBytes::Reserve(std::size_t size) {
  if (size <= Room()) return;
  if (size < kLargeFile || plain_) {
    string_.resize(size);  // only while the bytes are still a string
    return;
  }
  char* block = os_files::AllocateLarge(size);
  if (!block) throw std::bad_alloc();
  // Data() still points at the old memory, so the copy comes before Release.
  std::memcpy(block, Data(), size_);
  Release();
  string_ = std::string();
  block_ = block;
  block_size_ = size;
}

std::string FileBytes::TakeString() {
  std::string s;
  if (block_) {
    s.assign(block_, size_);
    Release();
  } else {
    // Cuts off spare room: 5 bytes read into room for 6 give a string of 5.
    string_.resize(size_);
    s = std::move(string_);
  }
  size_ = 0;
  return s;
}
