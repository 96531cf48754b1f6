#include "support/run_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "support/disk.h"

namespace fs = std::filesystem;

namespace {

// TEXT with every scratch folder's name (the temporary folder, "veltamir-test-" and eight
// letters) written as <scratch>.
std::string Normalized(std::string text) {
  std::string root = Utf8Name(fs::temp_directory_path());
  if (!root.empty() && (root.back() == '/' || root.back() == '\\')) root.pop_back();
  const std::string mark = "veltamir-test-";
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
    std::size_t from = at;
    if (at > root.size() && text.compare(at - root.size() - 1, root.size(), root) == 0)
      from = at - root.size() - 1;
    const std::size_t to = std::min(text.size(), at + mark.size() + 8);
    text.replace(from, to - from, "<scratch>");
    at = from + 9;
  }
  return text;
}

void Section(std::string& out, const std::string& title, const std::string& bytes) {
  const std::string text = Normalized(bytes);
  out += "--- " + title + " (" + std::to_string(text.size()) + " bytes)\n" + text + "\n";
}

}  // namespace

void RecordRun(const std::vector<std::string>& args, const std::string& work_dir,
               const RunResult& result) {
  const char* folder = std::getenv("VELTAMIR_RECORD_RUNS");
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  if (!folder || !*folder || !test) return;
  std::string out = "args:";
  for (const std::string& a : args) out += " [" + Normalized(a) + "]";
  // Named by the test and the arguments (and how often the test ran with them before), so
  // that a case only one system has leaves the others' names as they are.
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : out) hash = (hash ^ c) * 16777619u;
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(hash));
  static std::map<std::string, int> runs;
  const std::string name = std::string(test->test_suite_name()) + "." + test->name() + "." + hex;
  const int n = ++runs[name];
  out += "\nexit: " + std::to_string(result.exit_code) + "\n";
  Section(out, "stdout", result.out);
  Section(out, "stderr", result.err);
  // The working folder's files, in the order of their names; links are the test's own
  // setup, which differs between systems.
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(PathOf(work_dir), ec))
    if (e.is_regular_file(ec) && !e.is_symlink(ec))
      files[Utf8Name(e.path().filename())] = ReadDiskFile(Utf8Name(e.path()));
  for (const auto& [file, bytes] : files) Section(out, "file " + file, bytes);
  WriteDiskFile(std::string(folder) + "/" + name + "." + std::to_string(n) + ".run", out);
}
