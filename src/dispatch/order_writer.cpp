#include "dispatch/order_writer.h"

#include "app/exit.h"

void OpenOutput(Program&) {}
void WriteHeading(Program&, int, bool) {}
void WriteSendCommand(Program&, std::uint16_t, int) {}
void FinishOutput(Program&) {
  ErrorExit(255);
}
void CloseOrderFiles(Program&, bool) {}
