#pragma once
// How a file's name is shown in the panel when it may be longer than a line.
#include <cstddef>
#include <string>
#include <vector>

// The lines that show LABEL and NAME (CP866), none longer than WIDTH characters: both on one
// line when they fit. Otherwise the label stands alone, then the folder part of the name,
// on two lines at most (broken after a separator where it can be) and shortened in the
// middle with "..." when it needs more, then the file's own name, always whole, on as many
// lines as it takes (broken at a blank where it can be).
std::vector<std::string> NameLines(const std::string& label, const std::string& name,
                                   std::size_t width);
