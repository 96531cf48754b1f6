#include "report/report_index.h"

#include <algorithm>

#include "app/exit.h"
#include "report/groups.h"
#include "text/fields.h"

std::string_view NthWord(std::string_view line, int n) {
  constexpr int kMaxWords = 17;
  constexpr std::size_t kMaxWord = 25;
  std::size_t i = 0;
  for (int k = 1; k <= kMaxWords; ++k) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (k == n) return line.substr(start, std::min(i - start, kMaxWord));
  }
  return {};
}

std::uint16_t IndexGroupTable(Program& p) {
  LocateGroupTable(p);
  TextReader& file = *p.files.ReportFile;
  GroupTableIndex& x =
      p.index ? p.index->groups : (p.index = std::make_shared<ReportIndex>())->groups;
  x = GroupTableIndex{};
  // The row walk of GroupLine stops after the row whose next line is empty or the report's
  // last; the highest-number scan goes on to the first empty line, which is then the next.
  bool indexing = true;
  std::uint16_t max = 0;
  x.row_start.push_back(file.Position());
  std::string row = file.ReadLine();
  for (std::size_t i = 0;; ++i) {
    const std::int32_t g = StrToLong(std::string(NthWord(row, 1)));
    if (indexing) {
      x.first_row.try_emplace(g, i);
      x.row_start.push_back(file.Position());
    }
    std::string next = file.ReadLine();
    // A number that does not fit the 16-bit group numbers names no group of ours.
    if (g > max && g <= 65535) max = static_cast<std::uint16_t>(g);
    if (indexing && (next.empty() || file.AtEnd())) {
      indexing = false;
      x.end_pos = file.Position();
    }
    if (next.empty()) break;
    row = std::move(next);
  }
  x.file = &file;
  x.bytes = file.Bytes().data();
  x.size = file.Bytes().size();
  return max;
}

std::string GroupLineIndexed(Program& p, long group_no) {
  if (!p.files.ReportFile) ErrorExit(0);
  TextReader& file = *p.files.ReportFile;
  if (!p.index || p.index->groups.file != &file || p.index->groups.bytes != file.Bytes().data() ||
      p.index->groups.size != file.Bytes().size()) {
    IndexGroupTable(p);
  }
  const GroupTableIndex& x = p.index->groups;
  // The walk stops at the first row of that number, or at its last row.
  const std::size_t last = x.row_start.size() - 2;
  std::size_t i = last;
  if (group_no >= INT32_MIN && group_no <= INT32_MAX) {
    const auto found = x.first_row.find(static_cast<std::int32_t>(group_no));
    if (found != x.first_row.end()) i = found->second;
  }
  file.Seek(x.row_start[i]);
  std::string row = file.ReadLine();
  // Re-reading leaves the report after the line that follows the returned row.
  file.Seek(i + 2 < x.row_start.size() ? x.row_start[i + 2] : x.end_pos);
  return row;
}
