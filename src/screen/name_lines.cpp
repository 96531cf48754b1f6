#include "screen/name_lines.h"

#include <algorithm>

#include "platform/os/os_files.h"

namespace {

constexpr char kDots[] = "...";
constexpr std::size_t kDotsSize = sizeof(kDots) - 1;

// TEXT cut into lines of WIDTH characters.
void AddCut(std::vector<std::string>& lines, const std::string& text, std::size_t width) {
  for (std::size_t at = 0; at < text.size(); at += width) lines.push_back(text.substr(at, width));
}

// TEXT in lines of WIDTH characters at most, each broken at a blank in its second half
// where there is one (the blank is the break), else where the line is full.
void AddWrapped(std::vector<std::string>& lines, std::string text, std::size_t width) {
  while (text.size() > width) {
    const std::size_t blank = text.rfind(' ', width);
    if (blank != std::string::npos && blank >= width / 2) {
      lines.push_back(text.substr(0, blank));
      text.erase(0, blank + 1);
    } else {
      lines.push_back(text.substr(0, width));
      text.erase(0, width);
    }
  }
  if (!text.empty()) lines.push_back(text);
}

// The folder part (its last separator included) on two lines at most.
void AddFolder(std::vector<std::string>& lines, const std::string& folder, std::size_t width) {
  if (folder.size() <= width) {
    lines.push_back(folder);
    return;
  }
  if (folder.size() <= 2 * width) {
    // The break goes after the last separator that leaves the rest one line; without one
    // the text is cut where the line is full.
    std::size_t cut = width;
    const std::size_t sep = os_files::LastSeparator(folder.substr(0, width));
    if (sep != std::string::npos && folder.size() - (sep + 1) <= width) cut = sep + 1;
    lines.push_back(folder.substr(0, cut));
    lines.push_back(folder.substr(cut));
    return;
  }
  // Its start (the drive and the first folders) and its end (the folders nearest the
  // file), the end from a separator where one is near enough.
  lines.push_back(folder.substr(0, width - kDotsSize) + kDots);
  std::string tail = folder.substr(folder.size() - width);
  for (std::size_t at = 0; at + 1 < tail.size(); ++at) {
    if (os_files::LastSeparator(tail.substr(0, at + 1)) == at) {
      tail.erase(0, at);
      break;
    }
  }
  lines.push_back(tail);
}

}  // namespace

std::vector<std::string> NameLines(const std::string& label, const std::string& name,
                                   std::size_t width) {
  width = std::max<std::size_t>(width, kDotsSize + 1);
  if (label.size() + name.size() <= width) return {label + name};
  std::vector<std::string> lines;
  // The label's trailing blank is no use at the end of a line.
  std::string alone = label;
  while (!alone.empty() && alone.back() == ' ') alone.pop_back();
  AddCut(lines, alone, width);
  const std::size_t sep = os_files::LastSeparator(name);
  if (sep != std::string::npos) AddFolder(lines, name.substr(0, sep + 1), width);
  AddWrapped(lines, sep == std::string::npos ? name : name.substr(sep + 1), width);
  return lines;
}
