#pragma once
// The look-ups that the program answers from indexes, done the plain way: by reading the
// report's groups table or the order again. The tests compare the indexed answers with them.
#include <cstdint>
#include <string_view>

#include "run/program.h"

// The row of group GROUP_NO (the table's last row when no row has that number), read from
// the table's header on; a view into the report, which stands after the line that follows
// the row. Ends as LocateGroupTable does when there is no table.
std::string_view GroupLineByReading(Program& p, long group_no);

// SHIPS less what the order's commands (before its end line) commit of group GROUP_NO, from
// 0 to 32767, read from the line after the order's header on.
std::int16_t ShipsLeftByReading(Program& p, long group_no, long ships);
