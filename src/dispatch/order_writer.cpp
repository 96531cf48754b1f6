#include "dispatch/order_writer.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/encoding/cp866.h"
#include "platform/files/io_error.h"
#include "platform/io/input.h"
#include "run/exit.h"
#include "screen/commands.h"
#include "screen/labels.h"
#include "screen/layout.h"
#include "screen/name_lines.h"
#include "text/fields.h"

namespace {

// The characters of the 8 x 8 font that fit the panel's width, centred on x 545.
constexpr std::size_t kResultLineWidth = 22;

// Writes a long piece of text in parts, so that no buffer on the way holds the whole of it.
void WriteInParts(TextWriter& out, std::string_view text) {
  constexpr std::size_t kPart = 1 << 16;
  for (std::size_t at = 0; at < text.size(); at += kPart) out.Write(text.substr(at, kPart), {});
}

// Keeps what goes into the file, so that what the disk gives back can be compared with it
// whole before the player's order is replaced. The lines copied from the player's order are
// kept as places in its bytes (which stay loaded until the end), not copied: a large order
// is then in memory once, however often it is compared.
class RecordingWriter : public TextWriter {
 public:
  explicit RecordingWriter(std::unique_ptr<TextWriter> file) : file_(std::move(file)) {}
  // Bytes that written text may be taken from, loaded until the recording is let go.
  void SetSource(std::string_view source) { source_ = source; }
  void Write(std::string_view line, std::string_view end) override {
    file_->Write(line, end);
    Keep(line);
    Keep(end);
  }
  void Close() override { file_->Close(); }

  std::size_t Size() const { return size_; }
  // Calls F with each piece of the recorded bytes in turn.
  template <typename F>
  void ForEachPiece(F f) const {
    for (const Piece& piece : pieces_)
      f((piece.own ? std::string_view(own_) : source_).substr(piece.at, piece.size));
  }
  bool Matches(std::string_view bytes) const {
    if (bytes.size() != size_) return false;
    std::size_t at = 0;
    bool same = true;
    ForEachPiece([&](std::string_view piece) {
      same = same && bytes.compare(at, piece.size(), piece) == 0;
      at += piece.size();
    });
    return same;
  }

 private:
  struct Piece {
    bool own;  // in own_, else in source_
    std::size_t at, size;
  };
  void Keep(std::string_view text) {
    if (text.empty()) return;
    size_ += text.size();
    const char* from = source_.data();
    const bool in_source = !source_.empty() && std::less_equal<>()(from, text.data()) &&
                           std::less_equal<>()(text.data() + text.size(), from + source_.size());
    const std::size_t at = in_source ? static_cast<std::size_t>(text.data() - from) : own_.size();
    if (!in_source) own_ += text;
    if (!pieces_.empty() && pieces_.back().own == !in_source &&
        pieces_.back().at + pieces_.back().size == at) {
      pieces_.back().size += text.size();
      return;
    }
    pieces_.push_back({!in_source, at, text.size()});
  }

  std::unique_ptr<TextWriter> file_;
  std::string_view source_;
  std::string own_;
  std::vector<Piece> pieces_;
  std::size_t size_ = 0;
};

// The file the new order is being written into.
std::string OutputName(const Program& p) {
  return p.order.OrderExists ? std::string(kTempOrderFile) : p.files.NewOrderTemp;
}

std::string Untouched(const Program& p) {
  return "; " + p.order.OrderName + " was not touched";
}

// Writes LINE ended by END, by default the line end of the program's own lines.
void Write(Program& p, std::string_view line, std::string_view end = {}) {
  if (!p.files.Output) throw IoError{"the order output is not open"};
  try {
    p.files.Output->Write(line, end.empty() ? std::string_view(p.order.LineEnd) : end);
  } catch (const IoError& e) {
    throw IoError{e.message + Untouched(p)};
  }
}

void CloseQuietly(std::unique_ptr<TextWriter>& file) {
  if (!file) return;
  try {
    file->Close();
  } catch (...) {
  }
  file.reset();
}

bool IsEndMarker(std::string_view raw_line) {
  return UpperEquals(raw_line.substr(0, 4), "#END");
}

// A line as the file holds it: its text and the bytes that end it (LF, CR LF, a lone CR, or
// nothing on the last line).
struct RawLine {
  std::string_view text;
  std::string_view end;
};

RawLine ReadRawLine(TextReader& file) {
  const std::size_t start = file.Position();
  const std::string_view text = file.ReadWholeLine();
  const std::size_t stop = start + text.size();
  return {text, file.Bytes().substr(stop, file.Position() - stop)};
}

// True when writing NAME would overwrite a file the run still needs: the report, or (for
// the temporary order) the player's order itself under another name.
bool SameAs(FileService& files, const std::string& name, const std::string& other) {
  return !other.empty() && files.SamePlace(name, other);
}

// A file the run needs cannot be used: LINE says which and why, then comes the generic
// message of code 0. Nothing was written.
[[noreturn]] void StopBeforeWriting(Console& console, const std::string& cp866_line) {
  console.WriteLine(cp866_line);
  ErrorExit(kMessageTrouble);
}

[[noreturn]] void CannotWrite(Console& console, const std::string& name, const std::string& why) {
  StopBeforeWriting(console, Cp866("Эта... Файл ") + Cp866(name) + Cp866(" не записать (") +
                                 Cp866(why) + Cp866("), ничего не записано."));
}

// Copies the player's order (as it was checked) into the output, up to its end marker.
void CopyPlayersOrder(Program& p) {
  const std::string& order = p.order.OrderName;
  std::string bytes;
  const FileStatus status = p.io.files.ReadFile(order, bytes);
  // As an order that cannot be read at the start: one line on stderr, exit code 1.
  if (!status)
    throw IoError{FileProblem("read the order", order, status) + "; nothing was written"};
  // The order check keeps the bytes it read apart only when it read them converted; else
  // they are the checked text's own.
  if (p.files.OrderFile &&
      (p.order.RawBytes.empty() ? p.files.OrderFile->Bytes() : p.order.RawBytes) != bytes)
    throw IoError{order + " was changed while the program ran" + Untouched(p)};
  p.files.OrderFile = std::make_unique<TextReader>(std::move(bytes));
  TextReader& old = *p.files.OrderFile;
  if (auto* recording = dynamic_cast<RecordingWriter*>(p.files.Output.get()))
    recording->SetSource(old.Bytes());
  old.Rewind();
  // The end marker counts only after the header line: a note such as "#end of last turn"
  // above the header would otherwise drop the header and every command. Lines are copied
  // whole, however long: a diplomatic message is the player's text, not a command. They
  // keep their own line ends, and the program's lines take the one the last line copied
  // ends with, so that an order kept with LF ends does not come back with CR LF ones (and
  // the empty line after a lone CR does not run into one CR LF). Only the file's last line
  // can have no line end; it gets the one before it, so that the next line does not run on.
  // The end line and whatever follows it (lines after it, a Ctrl-Z and the bytes behind it)
  // are the player's too: they are written back after the new section, byte for byte.
  p.order.KeptFromEndLine = false;
  for (int n = 1; !old.AtEnd(); ++n) {
    const std::size_t start = old.Position();
    const RawLine line = ReadRawLine(old);
    if (n > p.order.HeaderLine && IsEndMarker(line.text)) {
      old.Seek(start);
      p.order.KeptFromEndLine = true;
      break;
    }
    if (!line.end.empty()) p.order.LineEnd = line.end;
    Write(p, line.text, line.end);
  }
  p.order.KeptFrom = old.Position();
  Write(p, "");
  Write(p, "#The following section by VELTAMIR(tm). Happy conquering!");
}

// Ends the new section: with the player's own end line and what followed it, or "#end".
void WriteEnd(Program& p) {
  const std::string_view kept = p.order.OrderExists && p.files.OrderFile
                                    ? p.files.OrderFile->Bytes().substr(std::min(
                                          p.order.KeptFrom, p.files.OrderFile->Bytes().size()))
                                    : std::string_view();
  if (!p.order.OrderExists || !p.order.KeptFromEndLine) Write(p, "#end");
  if (kept.empty()) return;
  try {
    WriteInParts(*p.files.Output, kept);
  } catch (const IoError& e) {
    throw IoError{e.message + Untouched(p)};
  }
}

// Closes the output and reads it back: it must hold exactly what was written.
void CheckOutputOnDisk(Program& p, TextWriter& output, const RecordingWriter& written) {
  const std::string name = OutputName(p);
  try {
    output.Close();
    std::string back;
    const FileStatus status = p.io.files.ReadFile(name, back);
    if (!status) throw IoError{FileProblem("read back", name, status)};
    if (!written.Matches(back)) throw IoError{name + " does not read back as it was written"};
  } catch (const IoError& e) {
    throw IoError{e.message + Untouched(p)};
  }
}

// Copies the checked new order over the player's order. The order keeps being the same
// file (its links and permissions); while it is rewritten TempInUse is clear, so that no
// exit erases "$tmp$.ord", the one complete copy, and the message says where it is.
void RewritePlayersOrder(Program& p, const RecordingWriter& written) {
  const std::string& order = p.order.OrderName;
  const std::string kept = std::string(": the complete new order is kept in ") + kTempOrderFile +
                           "; copy it over " + order + ", then remove " + kTempOrderFile;
  const std::string made =
      std::string("; the new order, made from its earlier text, is in ") + kTempOrderFile;
  p.order.TempInUse = false;
  {
    std::string now;
    const FileStatus before = p.io.files.ReadFile(order, now);
    if (!before) throw IoError{FileProblem("read", order, before) + " again" + Untouched(p) + made};
    if (!p.files.OrderFile || now != p.files.OrderFile->Bytes())
      throw IoError{order + " was changed while the program ran" + Untouched(p) + made};
  }
  NewFile out = p.io.files.RewriteFile(order);
  if (!out.writer)
    throw IoError{FileProblem("rewrite", order, out.status) + "; it was not touched" + kept};
  try {
    p.files.PlayerOrder = std::move(out.writer);
    // Line by line, but not through a text reader: that would stop at a Ctrl-Z the order
    // keeps. The text is put together for this only and let go before it is read back.
    {
      std::string text;
      text.reserve(written.Size());
      written.ForEachPiece([&](std::string_view piece) { text += piece; });
      const std::string_view all = text;
      for (std::size_t at = 0; at < all.size();) {
        // (find_first_of would look for the two bytes one byte at a time.)
        std::size_t stop = at;
        while (stop < all.size() && all[stop] != '\r' && all[stop] != '\n') ++stop;
        std::size_t next = stop;
        if (next < all.size())
          next += all[next] == '\r' && next + 1 < all.size() && all[next + 1] == '\n' ? 2 : 1;
        p.files.PlayerOrder->Write(all.substr(at, stop - at), all.substr(stop, next - stop));
        at = next;
      }
    }
    p.files.PlayerOrder->Close();
    p.files.PlayerOrder.reset();
    std::string back;
    if (!p.io.files.ReadFile(order, back) || !written.Matches(back))
      throw IoError{order + " does not read back as it was written"};
  } catch (const IoError& e) {
    throw IoError{e.message + "; " + order + " is now incomplete" + kept};
  }
  p.order.TempInUse = true;
}

// Puts the finished order in place, before the result screen says where it is. Until
// here a closed window, a stop signal or a failure leaves the player's files as they were.
void PutOrderInPlace(Program& p) {
  // The output is let go when this ends; what it recorded is compared until then. It is
  // always a recording; an empty one stands in should it not be.
  const std::unique_ptr<TextWriter> output = std::move(p.files.Output);
  if (!output) throw IoError{"the order output is not open" + Untouched(p)};
  static const RecordingWriter kNothing(nullptr);
  const auto* recording = dynamic_cast<const RecordingWriter*>(output.get());
  const RecordingWriter& written = recording ? *recording : kNothing;
  CheckOutputOnDisk(p, *output, written);
  p.io.display.CheckClosed();
  if (p.order.OrderExists) {
    RewritePlayersOrder(p, written);
    return;
  }
  // A file that has appeared under a new order's name since the order check is somebody's:
  // it is not replaced (the rename itself checks, in the same step), and the new order stays
  // in its temporary file. Only the program's own earlier result is replaced.
  const std::string& order = p.order.OrderName;
  const FileStatus status = p.order.ReplacesResult
                                ? p.io.files.ReplaceFile(p.files.NewOrderTemp, order)
                                : p.io.files.MoveNewFile(p.files.NewOrderTemp, order);
  if (status.kind == FileStatus::kExists) {
    const std::string temp = p.files.NewOrderTemp;
    p.files.NewOrderTemp.clear();
    throw IoError{order + " was made by something else while the program ran" + Untouched(p) +
                  "; the new order is in " + temp};
  }
  // The finished order stays where the message says it is.
  if (!status) {
    const std::string temp = p.files.NewOrderTemp;
    p.files.NewOrderTemp.clear();
    throw IoError{"cannot rename " + temp + " to " + order + ": " + status.why + Untouched(p) +
                  "; the new order is in " + temp};
  }
  p.files.NewOrderTemp.clear();
}

}  // namespace

void LockOrder(Program& p) {
  FileService& files = p.io.files;
  const std::string& order = p.order.OrderName;
  // The order itself is locked when it is there, whatever name or folder reaches it; a new
  // order has a lock file beside it until it is there, and so has "veltam.ord", which is
  // replaced by another file (Windows replaces no file held open). A lock that cannot be
  // taken for another reason is left: the order check or the claim of the output says what
  // is wrong.
  const FileStatus there = files.SamePlace(order, kDefaultOrderName)
                               ? FileStatus{FileStatus::kMissing, {}}
                               : files.Probe(order);
  // "$tmp$.ord" is the program's own (on Windows in any case of letters): a new order of
  // that name would block the next run. (One that is there is refused as "$tmp$.ord" is.)
  if (there.kind == FileStatus::kMissing && files.SamePlace(order, kTempOrderFile))
    throw IoError{order + " is the name of the program's temporary file " + kTempOrderFile +
                  ", not one for an order: give the order another name. Nothing was written"};
  // A name that is no file (a directory, a FIFO, a link to nothing, which no file is ever
  // written through) can be no order, to read or to make.
  if (there.kind == FileStatus::kNotRegular)
    throw IoError{FileProblem("write", order, there) + "; nothing was written"};
  FileStatus lock;
  if (there)
    lock = files.HoldLock(order, false);
  else if (there.kind == FileStatus::kMissing)
    lock = files.HoldLock(OrderLockName(order), true);
  if (lock.kind == FileStatus::kExists)
    throw IoError{"another run is working on " + order +
                  "; run again when it has ended. Nothing was written"};
}

void RefuseForeignTemp(Program& p) {
  FileService& files = p.io.files;
  if (files.Probe(kTempOrderFile).kind == FileStatus::kMissing) return;
  std::string bytes;
  if (files.ReadFile(kTempOrderFile, bytes) && bytes.empty())
    throw IoError{std::string(kTempOrderFile) +
                  " is already there, empty: a run that was stopped outright left it, or "
                  "another run is working in this folder; remove it when none is, then run "
                  "again. Nothing was written"};
  throw IoError{std::string(kTempOrderFile) +
                " is already there: an earlier run left it (it may hold the only complete copy "
                "of an order it wrote) or another run is working in this folder; compare it "
                "with " +
                p.order.OrderName + ", keep the one you want and remove " + kTempOrderFile +
                ", then run again. Nothing was written"};
}

void ClaimOutput(Program& p) {
  OrderState& o = p.order;
  if (p.files.Output) return;
  p.io.display.CheckClosed();
  FileService& files = p.io.files;
  // The rewrite goes through "$tmp$.ord"; an order that is that file, or the report, would
  // be destroyed before it was copied. A new order must not be the report.
  if (o.OrderExists) {
    if (SameAs(files, kTempOrderFile, o.OrderName) || SameAs(files, kTempOrderFile, o.ReportName))
      CannotWrite(p.io.console, kTempOrderFile, "это ордер или репа");
  } else if (SameAs(files, o.OrderName, o.ReportName)) {
    CannotWrite(p.io.console, o.OrderName, "это репа");
  }
  // The file the send writes over must let itself be written: an order without write
  // permission, of another user, on a read-only disk, or held open by another program
  // (Windows) would otherwise stop the send only after the whole session.
  if (o.OrderExists || o.ReplacesResult) {
    const FileStatus can = files.ProbeWrite(o.OrderName, !o.OrderExists);
    if (can.kind == FileStatus::kFailed) CannotWrite(p.io.console, o.OrderName, can.why);
  }
  RefuseForeignTemp(p);
  NewFile out =
      o.OrderExists ? files.CreateNewFile(kTempOrderFile) : files.CreateTempFile(o.OrderName);
  // Another run made it since the look above.
  if (out.status.kind == FileStatus::kExists && o.OrderExists) RefuseForeignTemp(p);
  if (!out.writer)
    CannotWrite(p.io.console, o.OrderExists ? kTempOrderFile : o.OrderName, out.status.why);
  if (o.OrderExists) {
    o.TempInUse = true;
  } else {
    p.files.NewOrderTemp = out.name;
  }
  p.files.Output = std::make_unique<RecordingWriter>(std::move(out.writer));
}

void OpenOutput(Program& p) {
  ClaimOutput(p);
  if (p.order.OrderExists) {
    CopyPlayersOrder(p);
  } else {
    Write(p, "#This order was created with VELTAMIR(tm). Happy conquering!");
  }
}

void WriteHeading(Program& p, int turns, bool several) {
  std::string line = several ? "#Ships to come in " : "#To come in ";
  line += turns == 1 ? std::string("one turn...") : LongToStr(turns) + " turns...";
  Write(p, line);
}

void WriteSendCommand(Program& p, std::uint16_t group_no, int planet) {
  // A galaxy numbered from 0 keeps its planet 0 under the index PlanetCount.
  int number = p.galaxy.PlanetZeroMoved && planet == p.galaxy.PlanetCount ? 0 : planet;
  // Put together in place, since a send writes one such line a drone.
  char line[32] = {'S', ' '};
  char* at = std::to_chars(line + 2, line + sizeof line, group_no).ptr;
  *at++ = ' ';
  *at++ = '#';
  at = std::to_chars(at, line + sizeof line, number).ptr;
  *at++ = ' ';
  *at++ = '1';
  Write(p, std::string_view(line, static_cast<std::size_t>(at - line)));
}

void FinishOutput(Program& p) {
  Graphics& g = p.io.gfx;
  ClearArea(g, 455, 70, 640, kMapEdge);
  g.SetTextJustify(kCenterText, kBottomText);
  WriteEnd(p);
  PutOrderInPlace(p);

  DrawLabel(g, 545, 100, kTriplexFont, 0, kHighlightColor, 1, 1, 1, 1, Cp866("Все"));
  DrawLabel(g, 545, 120, kTriplexFont, 0, kHighlightColor, 1, 1, 1, 1, Cp866("посланы!"));
  // The order name is a name of the system (UTF-8), shown as the exit message shows it,
  // centred in the panel over as many lines as it needs; none reaches "Жмите ESC".
  int y = 150;
  for (const std::string& line :
       NameLines(Cp866("Результат в "), Cp866(p.order.OrderName), kResultLineWidth)) {
    if (y > 370) break;
    DrawLabel(g, 545, y, kDefaultFont, 0, kTextColor, 1, 1, 1, 1, line);
    y += 10;
  }
  DrawLabel(g, 545, 400, kTriplexFont, 0, kRed, 1, 1, 1, 1, Cp866("Жмите ESC"));
  p.session.ScreenMode = ScreenMode::kResult;
  // The order is in place already: closing the window (or a stop signal) here ends the
  // run as Esc does.
  try {
    while (WaitCommand(p) != kKeyEsc) {
    }
  } catch (const WindowClosed&) {
  }
  ErrorExit(kMessageOrderWritten);
}

void CloseOrderFiles(Program& p) {
  p.files.OrderFile.reset();
  // A temporary file that is erased below needs no sync: it is only let go.
  const bool output_erased = p.order.TempInUse || !p.files.NewOrderTemp.empty();
  if (output_erased)
    p.files.Output.reset();
  else
    CloseQuietly(p.files.Output);
  CloseQuietly(p.files.PlayerOrder);
  FileService& files = p.io.files;
  // Only the very files this run made go: a file that took one's name is somebody else's.
  auto erase = [&](const std::string& name) {
    const FileStatus status = files.EraseFile(name);
    if (status.kind == FileStatus::kExists || status.kind == FileStatus::kFailed)
      p.files.NotErased.push_back({name, status});
  };
  try {
    // TempInUse is clear while TempOrderFile is the only complete copy of the new order.
    if (p.order.TempInUse) erase(kTempOrderFile);
    p.order.TempInUse = false;
    // A new order's temporary file that was not renamed holds no finished order.
    if (!p.files.NewOrderTemp.empty()) erase(p.files.NewOrderTemp);
  } catch (...) {
  }
  p.files.NewOrderTemp.clear();
  // Only now that this run's files are gone may another run take the order.
  for (LeftFile& left : files.ReleaseLocks()) p.files.NotErased.push_back(std::move(left));
}
