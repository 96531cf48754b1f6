#pragma once
// Look-ups over the report's groups table and the order's command lines. The logic asks for
// one group's row or one group's committed ships again and again (once per send command of
// the order, once per candidate row); reading the files anew each time costs a scan of the
// whole report per question. These indexes are built once, from the same walks the plain
// re-reads make, and answer with exactly the line and the file position that re-reading
// would give.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/program.h"

struct GroupTableIndex {
  // The reader the index was taken from; a different reader (or other bytes) rebuilds it.
  const TextReader* file = nullptr;
  const char* bytes = nullptr;
  std::size_t size = 0;
  // Start of each row the walk reads, the row after the one it stops at included.
  std::vector<std::size_t> row_start;
  std::size_t end_pos = 0;                                  // position after the walk's last read
  std::unordered_map<std::int32_t, std::size_t> first_row;  // group number -> its first row
};

struct OrderCommandIndex {
  const TextReader* file = nullptr;
  const char* bytes = nullptr;
  std::size_t size = 0;
  int header_line = -1;
  std::size_t end_pos = 0;  // position after the walk's last read
  // One entry per G, X, S or K line of the walk: its place and its ship count.
  struct Command {
    std::size_t line;
    std::int32_t count;  // 0: the whole group
  };
  std::unordered_map<std::string, std::vector<Command>> by_group;  // field 2 as written
  std::vector<Command> max_alias;                                  // field 2 is "MAX" in any case
};

struct ReportIndex {
  GroupTableIndex groups;
  OrderCommandIndex order;
};

// Walks the groups table once from its header, as the highest-number scan reads it, and
// takes the group-row index on the way. Returns the highest group number that fits 16 bits.
std::uint16_t IndexGroupTable(Program& p);

// Word N (1 .. 17) of a line exactly as SplitFields cuts it, without cutting the others:
// the long tables are scanned for one or two columns.
std::string_view NthWord(std::string_view line, int n);

// The plain re-reads; the indexed GroupLine and ShipsLeft give the same results.
std::string GroupLineByReading(Program& p, long group_no);
std::int16_t ShipsLeftByReading(Program& p, long group_no, long ships);

// The indexed answers (GroupLine and ShipsLeft call these).
std::string GroupLineIndexed(Program& p, long group_no);
std::int16_t ShipsLeftIndexed(Program& p, long group_no, long ships);
