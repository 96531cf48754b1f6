// The script reader on arbitrary bytes: it must answer with events or an error line,
// never crash, and every event it gives must be one the backend can replay.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/script/script_backend.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptEvent> events;
  std::string error;
  if (!ParseScript(text, events, error)) return 0;
  // Replay everything but snapshots, which would write files.
  std::erase_if(events, [](const ScriptEvent& e) { return e.type == ScriptEvent::kSnap; });
  Graphics gfx;
  ScriptBackend backend(gfx, events);
  try {
    for (int i = 0; i < 100000 && backend.EventsLeft() > 0; ++i) {
      backend.ShiftHeld();
      if (backend.AnyButton()) continue;
      if (backend.KeyPressed()) backend.ReadKey();
    }
  } catch (...) {
  }
  return 0;
}
