#include "report/report_index.h"

#include "report/groups.h"
#include "text/fields.h"

namespace {

// Walks the groups table once, the way GroupLine reads it: a row is examined, the next line
// read, and the walk stops after the row whose next line is empty or the file's last.
void BuildGroupIndex(Program& p, GroupTableIndex& x) {
  LocateGroupTable(p);
  TextReader& file = *p.files.ReportFile;
  x = GroupTableIndex{};
  x.row_start.push_back(file.Position());
  std::string row = file.ReadLine();
  for (std::size_t i = 0;; ++i) {
    x.first_row.try_emplace(StrToLong(SplitFields(row)[1]), i);
    x.row_start.push_back(file.Position());
    row = file.ReadLine();
    if (row.empty() || file.AtEnd()) break;
  }
  x.end_pos = file.Position();
  x.file = &file;
  x.bytes = file.Bytes().data();
  x.size = file.Bytes().size();
}

}  // namespace

std::string GroupLineIndexed(Program& p, long group_no) {
  if (!p.files.ReportFile) return GroupLineByReading(p, group_no);
  TextReader& file = *p.files.ReportFile;
  if (!p.index) p.index = std::make_shared<ReportIndex>();
  GroupTableIndex& x = p.index->groups;
  if (x.file != &file || x.bytes != file.Bytes().data() || x.size != file.Bytes().size()) {
    BuildGroupIndex(p, x);
  }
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
