/*
 * Reads, writes and removes whole files for tests, turning each UTF-8 name into a path through
 * PathOf first. ScratchDir builds on this: its constructor creates a randomly named folder and
 * keeps the name in dir_, and its destructor removes it. RemoveTree and the constructor throw once
 * their tries run out, while the destructor ignores errors.
 */
#include "support/disk.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

fs::path PathOf(const std::string& utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Name(const fs::path& path) {
  const std::u8string u = path.u8string();
  return std::string(u.begin(), u.end());
}

std::string ReadDiskFile(const std::string& path) {
  std::ifstream in(PathOf(path), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteDiskFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool DiskFileExists(const std::string& path) {
  std::error_code ec;
  return fs::exists(PathOf(path), ec);
}

void RemoveTree(const std::string& path) {
  // Up to 101 removals with 100 pauses of 20 ms, about two seconds of waiting. A path that does
  // not exist is no error and returns at once.
  for (int attempt = 0;; ++attempt) {
    std::error_code ec;
    fs::remove_all(PathOf(path), ec);
    if (!ec) return;
    if (attempt == 100) throw fs::filesystem_error("cannot remove", PathOf(path), ec);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

ScratchDir::ScratchDir() {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 pick(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "veltamir-test-";
    for (int i = 0; i < 8; ++i) name += kLetters[pick() % (sizeof kLetters - 1)];
    const fs::path dir = fs::temp_directory_path() / name;
    std::error_code ec;
    // False when the name is already taken, so another is drawn.
    if (fs::create_directory(dir, ec)) {
      // Only for us, as mkdtemp makes it.
      fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
      dir_ = Utf8Name(dir);
      return;
    }
  }
  throw std::runtime_error("cannot make a scratch folder");
}

ScratchDir::~ScratchDir() {
  // The error_code form is used because an exception leaving a destructor would end the program.
  std::error_code ec;
  fs::remove_all(PathOf(dir_), ec);
}
