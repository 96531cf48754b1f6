/*
 * Compares each picture name, first --screenshot and then the script's snaps in order, with the
 * files the run itself uses, and turns the first clash into the error text.
 */
#include "app/output_check.h"

#include "run/program.h"

namespace {

// The file that writing PICTURE would overwrite, or "" when none.
std::string OverwrittenBy(FileService& files, const CommandLine& cl, const std::string& picture) {
  const std::string order = OrderNameOrDefault(cl.order);
  for (const std::string& name : {cl.report, order, std::string(kTempOrderFile), cl.script}) {
    // A report or script that was not given is an empty name and has no file to protect.
    if (!name.empty() && files.SamePlace(picture, name)) return name;
  }
  return "";
}

}  // namespace

bool CheckPictureFiles(FileService& files, const CommandLine& cl,
                       const std::vector<ScriptEvent>& events, std::string& error) {
  if (!cl.screenshot.empty()) {
    const std::string hit = OverwrittenBy(files, cl, cl.screenshot);
    if (!hit.empty()) {
      error = "--screenshot " + cl.screenshot + " would overwrite " + hit;
      return false;
    }
  }
  // Without --script the caller passes no events, so only the --screenshot check above counts.
  for (const ScriptEvent& e : events) {
    if (e.type != ScriptEvent::kSnap) continue;
    const std::string hit = OverwrittenBy(files, cl, e.file);
    if (!hit.empty()) {
      error = "script " + cl.script + ": line " + std::to_string(e.line) + ": snap " + e.file +
              " would overwrite " + hit;
      return false;
    }
  }
  return true;
}
