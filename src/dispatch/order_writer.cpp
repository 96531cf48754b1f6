#include "dispatch/order_writer.h"

#include <cstddef>
#include <memory>
#include <string>

#include "platform/cp866.h"
#include "platform/errors.h"
#include "run/exit.h"
#include "screen/commands.h"
#include "screen/labels.h"
#include "text/fields.h"

namespace {

// Counts the bytes that reach the file, so that the temporary order can be checked to be
// whole on disk before the player's order is replaced by it.
class CountingWriter : public TextWriter {
 public:
  explicit CountingWriter(std::unique_ptr<TextWriter> file) : file_(std::move(file)) {}
  void WriteLine(const std::string& line) override {
    file_->WriteLine(line);
    bytes_ += line.size() + 2;  // CR LF
  }
  void Close() override { file_->Close(); }
  std::size_t Bytes() const { return bytes_; }

 private:
  std::unique_ptr<TextWriter> file_;
  std::size_t bytes_ = 0;
};

void Write(Program& p, const std::string& line) {
  if (!p.files.Output) throw IoError{"the order output is not open"};
  p.files.Output->WriteLine(line);
}

void CloseQuietly(std::unique_ptr<TextWriter>& file) {
  if (!file) return;
  try {
    file->Close();
  } catch (...) {
  }
  file.reset();
}

bool IsEndMarker(const std::string& raw_line) {
  return UpperCase(raw_line.substr(0, 4)) == "#END";
}

// True when writing NAME would overwrite a file the run still needs: the report, or (for
// the temporary order) the player's order itself under another name.
bool SameAs(Program& p, const std::string& name, const std::string& other) {
  return !other.empty() && (name == other || p.io.files.SameFile(name, other));
}

void OpenExistingOrder(Program& p) {
  const std::string& order = p.order.OrderName;
  // The rewrite replaces TempOrderFile first; an order that is that file, or the report,
  // would be destroyed before it was copied.
  if (SameAs(p, kTempOrderFile, order) || SameAs(p, kTempOrderFile, p.order.ReportName))
    ErrorExit(0);
  p.files.OrderFile.reset();
  std::unique_ptr<TextWriter> temp = p.io.files.CreateFile(kTempOrderFile);
  if (!temp) ErrorExit(0);
  p.files.Output = std::make_unique<CountingWriter>(std::move(temp));
  std::unique_ptr<TextReader> old = OpenTextFile(p.io.files, order);
  if (!old) ErrorExit(0);
  // The end marker counts only after the header line: a note such as "#end of last turn"
  // above the header would otherwise drop the header and every command.
  for (int n = 1; !old->AtEnd(); ++n) {
    std::string line = old->ReadLine();
    if (n > p.order.HeaderLine && IsEndMarker(line)) break;
    Write(p, line);
  }
  Write(p, "");
  p.order.TempInUse = true;
  Write(p, "#The following section by VELTAMIR(tm). Happy conquering!");
}

void OpenNewOrder(Program& p) {
  if (SameAs(p, p.order.OrderName, p.order.ReportName)) ErrorExit(0);
  p.files.OrderFile.reset();
  std::unique_ptr<TextWriter> out = p.io.files.CreateFile(p.order.OrderName);
  if (!out) ErrorExit(0);
  p.files.Output = std::make_unique<CountingWriter>(std::move(out));
  Write(p, "#This order was created with VELTAMIR(tm). Happy conquering!");
}

// Copies the finished TempOrderFile over the player's order. The temporary file was closed
// (flushed) and is read back and checked whole before the order is touched; from the moment
// the order is created anew until its copy is closed, TempInUse is clear, so that no exit
// erases the one complete copy of the new order.
void PutOrderInPlace(Program& p, std::size_t expected_bytes) {
  const std::string& order = p.order.OrderName;
  std::unique_ptr<TextReader> temp = OpenTextFile(p.io.files, kTempOrderFile);
  if (!temp)
    throw IoError{std::string("cannot read back ") + kTempOrderFile + "; " + order +
                  " was left as it was"};
  if (temp->Bytes().size() != expected_bytes)
    throw IoError{std::string(kTempOrderFile) + " is incomplete on disk; " + order +
                  " was left as it was"};
  p.order.TempInUse = false;
  const std::string kept = std::string("; the complete new order is kept in ") + kTempOrderFile;
  try {
    p.files.PlayerOrder = p.io.files.CreateFile(order);
    if (!p.files.PlayerOrder) throw IoError{"cannot create " + order};
    while (!temp->AtEnd()) p.files.PlayerOrder->WriteLine(temp->ReadLine());
    p.files.PlayerOrder->Close();
    p.files.PlayerOrder.reset();
  } catch (const IoError& e) {
    throw IoError{e.message + kept};
  }
  p.order.TempInUse = true;
}

}  // namespace

void OpenOutput(Program& p) {
  if (p.order.OrderExists)
    OpenExistingOrder(p);
  else
    OpenNewOrder(p);
}

void WriteHeading(Program& p, int turns, bool several) {
  std::string line = several ? "#Ships to come in " : "#To come in ";
  line += turns == 1 ? std::string("one turn...") : LongToStr(turns) + " turns...";
  Write(p, line);
}

void WriteSendCommand(Program& p, std::uint16_t group_no, int planet) {
  // A galaxy numbered from 0 keeps its planet 0 under the index PlanetCount.
  int number = p.galaxy.PlanetZeroMoved && planet == p.galaxy.PlanetCount ? 0 : planet;
  Write(p, "S " + LongToStr(group_no) + " #" + LongToStr(number) + " 1");
}

void FinishOutput(Program& p) {
  Graphics& g = p.io.gfx;
  g.SetFillStyle(kSolidFill, 1);
  g.Bar(455, 70, 640, 450);
  g.SetTextJustify(kCenterText, kBottomText);
  Write(p, "#end");
  // The output is flushed and closed before the screen says that all was sent, so that a
  // full disk is reported at once.
  std::size_t written = 0;
  if (auto* counting = dynamic_cast<CountingWriter*>(p.files.Output.get()))
    written = counting->Bytes();
  p.files.Output->Close();
  p.files.Output.reset();

  DrawLabel(p, 545, 100, kTriplexFont, 0, 5, 1, 1, 1, 1, Cp866("Все"));
  DrawLabel(p, 545, 120, kTriplexFont, 0, 5, 1, 1, 1, 1, Cp866("посланы!"));
  // The order name is a name of the system (UTF-8), shown as the exit message shows it.
  DrawLabel(p, 470, 150, kDefaultFont, 0, 6, 1, 1, 1, 1,
            Cp866("Результат в ") + Cp866(p.order.OrderName));
  DrawLabel(p, 545, 400, kTriplexFont, 0, 12, 1, 1, 1, 1, Cp866("Жмите ESC"));
  p.session.ScreenMode = ScreenMode::kResult;
  while (WaitCommand(p) != kKeyEsc) {
  }

  if (p.order.OrderExists) PutOrderInPlace(p, written);
  ErrorExit(255);
}

void CloseOrderFiles(Program& p, bool erase_temp) {
  p.files.OrderFile.reset();
  CloseQuietly(p.files.Output);
  CloseQuietly(p.files.PlayerOrder);
  // TempInUse is clear while TempOrderFile is the only complete copy of the new order.
  if (erase_temp && p.order.TempInUse) {
    try {
      p.io.files.EraseFile(kTempOrderFile);
    } catch (...) {
    }
  }
}
