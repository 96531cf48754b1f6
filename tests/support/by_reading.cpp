/*
 * Answers both look-ups by scanning the text held in the Program's readers line by line, splitting
 * each line into words and comparing its group number. The report scan stops at the row it wants,
 * while the order scan adds up the effect of the commands as it goes. Both move the readers they
 * use.
 */
#include "support/by_reading.h"

#include <algorithm>
#include <string>

#include "report/groups.h"
#include "text/fields.h"
#include "text/line_finders.h"

std::string_view GroupLineByReading(Program& p, long group_no) {
  LocateGroupTable(p);
  TextReader& file = *p.files.ReportFile;
  std::string_view row = file.ReadLine();
  while (true) {
    const std::string_view current = row;
    const FieldList f = SplitFields(current);
    // The next line is read before the test because an empty one marks the current row as the
    // table's last, which is then the answer.
    row = file.ReadLine();
    if (StrToLong(f[1]) == group_no || row.empty()) return current;
  }
}

std::int16_t ShipsLeftByReading(Program& p, long group_no, long ships) {
  std::int64_t left = ships;
  if (p.files.OrderFile) {
    TextReader& order = *p.files.OrderFile;
    const bool alias = group_no == p.traffic.MaxGroupNo;
    const std::string number = LongToStr(static_cast<std::int32_t>(group_no));
    SkipOrderHeader(order, p.order.HeaderLine);
    std::string_view line = order.ReadLine();
    while (true) {
      const FieldList f = SplitFields(line);
      if (f[2] == number || (alias && UpperEquals(f[2], "MAX"))) {
        // G, X and S commit their fourth word's count of ships, K its third; 0 is the whole
        // group, and a negative count none.
        const char c = f[1].empty() ? 0 : f[1][0];
        // Stays -1 for other commands, so neither branch below changes the ships left.
        std::int32_t count = -1;
        if (c == 'G' || c == 'g' || c == 'X' || c == 'x' || c == 'S' || c == 's') {
          count = StrToLong(f[4]);
        } else if (c == 'K' || c == 'k') {
          count = StrToLong(f[3]);
        }
        if (count == 0) {
          left = 0;
        } else if (count > 0) {
          left -= count;
        }
      }
      line = order.ReadLine();
      if (UpperEquals(StripControl(line), "#END") || order.AtEnd()) break;
    }
  }
  // Counts after a whole-group command can push the sum below zero: 10 ships with commands for 4,
  // 0 and 3 go 6, 0, -3, and the result is 0.
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(left, 0, 32767));
}
