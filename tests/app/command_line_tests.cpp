/*
 * Feeds argument lists to ParseCommandLine and checks the action it returns, the fields it fills
 * and the exact error texts. Most tests are tables whose rows pass through Parse, which builds the
 * argc and argv that main would get. Each table row starts with a fresh CommandLine, so a value
 * left at its default is checked as well as one that was set.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/command_line.h"

namespace {

// One row of the option table. The fields after the action are compared only when it is kRun, so
// rows for help, version and errors just fill them with empty values. A row that leaves out the
// plan expects kGreedy, which is how the repeated "--plan" row shows that the last one counts.
struct Case {
  std::vector<std::string> args;  // without the program name
  CommandLineAction action;
  std::string report, order, script, screenshot;
  int scale;
  bool fullscreen;
  SendPlan plan = SendPlan::kGreedy;
};

// The arguments come by value because argv needs writable characters. The program name goes in
// first: inserting it after the pointers were taken would move the strings and leave the pointers
// stale. For {"r"} the parser gets argc 2 and argv {"veltamir", "r", nullptr}.
CommandLineAction Parse(std::vector<std::string> args, CommandLine& cl, std::string& error) {
  args.insert(args.begin(), "veltamir");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  // argv[argc] is null, as the language promises to main; argc does not count it.
  argv.push_back(nullptr);
  return ParseCommandLine(static_cast<int>(args.size()), argv.data(), cl, error);
}

TEST(CommandLine, OptionsComeBeforeTheReport) {
  using A = CommandLineAction;
  const Case cases[] = {
      {{}, A::kRun, "", "", "", "", 0, false},
      {{"game.rep"}, A::kRun, "game.rep", "", "", "", 0, false},
      {{"game.rep", "my.ord"}, A::kRun, "game.rep", "my.ord", "", "", 0, false},
      {{"game.rep", "my.ord", "extra"}, A::kRun, "game.rep", "my.ord", "", "", 0, false},
      {{"--script", "s.txt", "--screenshot", "out.png", "r", "o"},
       A::kRun,
       "r",
       "o",
       "s.txt",
       "out.png",
       0,
       false},
      {{"--script=s.txt", "r"}, A::kRun, "r", "", "s.txt", "", 0, false},
      {{"--scale", "2", "--fullscreen", "r"}, A::kRun, "r", "", "", "", 2, true},
      // After the report everything is a parameter, and "--" ends the options.
      {{"r", "--help"}, A::kRun, "r", "--help", "", "", 0, false},
      {{"--", "--help", "o"}, A::kRun, "--help", "o", "", "", 0, false},
      {{"-"}, A::kRun, "-", "", "", "", 0, false},
      {{"-h"}, A::kHelp, "", "", "", "", 0, false},
      {{"--help", "r"}, A::kHelp, "", "", "", "", 0, false},
      {{"--version"}, A::kVersion, "", "", "", "", 0, false},
      {{"--bogus", "r"}, A::kError, "", "", "", "", 0, false},
      {{"-x"}, A::kError, "", "", "", "", 0, false},
      {{"--script"}, A::kError, "", "", "", "", 0, false},
      {{"--scale", "0", "r"}, A::kError, "", "", "", "", 0, false},
      {{"--scale", "2x", "r"}, A::kError, "", "", "", "", 0, false},
      {{"--help=yes"}, A::kError, "", "", "", "", 0, false},
      {{"--plan", "best", "r"}, A::kRun, "r", "", "", "", 0, false, SendPlan::kBest},
      {{"--plan=greedy", "r"}, A::kRun, "r", "", "", "", 0, false, SendPlan::kGreedy},
      {{"--plan", "best", "--plan", "greedy", "r"}, A::kRun, "r", "", "", "", 0, false},
      {{"--plan", "Best", "r"}, A::kError, "", "", "", "", 0, false},
      {{"--plan", "", "r"}, A::kError, "", "", "", "", 0, false},
      {{"--plan"}, A::kError, "", "", "", "", 0, false},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    CommandLine cl;
    std::string error;
    CommandLineAction got = Parse(c.args, cl, error);
    EXPECT_EQ(got, c.action) << joined;
    // An error text must be there exactly when the action is kError, so help and version leave it
    // empty too.
    EXPECT_EQ(error.empty(), got != A::kError) << joined;
    if (got != A::kRun) continue;
    EXPECT_EQ(cl.report, c.report) << joined;
    EXPECT_EQ(cl.order, c.order) << joined;
    EXPECT_EQ(cl.script, c.script) << joined;
    EXPECT_EQ(cl.screenshot, c.screenshot) << joined;
    EXPECT_EQ(cl.scale, c.scale) << joined;
    EXPECT_EQ(cl.fullscreen, c.fullscreen) << joined;
    EXPECT_EQ(cl.plan, c.plan) << joined;
  }
}

// No option and "auto" both give nullopt. Encoding names are accepted in upper case as well
// ("UTF-8"), unlike the plan and server names, and "windows-1251" is another name for cp1251.
TEST(CommandLine, EncodingOfTheReportAndTheOrder) {
  const struct {
    std::vector<std::string> args;
    std::optional<Encoding> encoding;
  } cases[] = {
      {{"r"}, std::nullopt},
      {{"--encoding", "auto", "r"}, std::nullopt},
      {{"--encoding", "cp866", "r"}, Encoding::kCp866},
      {{"--encoding=koi8-r", "r"}, Encoding::kKoi8r},
      {{"--encoding", "cp1251", "r"}, Encoding::kCp1251},
      {{"--encoding", "utf-8", "r", "o"}, Encoding::kUtf8},
      {{"--encoding", "UTF-8", "r"}, Encoding::kUtf8},
      {{"--encoding", "windows-1251", "r"}, Encoding::kCp1251},
  };
  for (const auto& c : cases) {
    CommandLine cl;
    std::string error;
    // A row that does not parse ends the test here, as its fields would mean nothing.
    ASSERT_EQ(Parse(c.args, cl, error), CommandLineAction::kRun) << c.args[0] << error;
    EXPECT_EQ(cl.encoding, c.encoding) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(cl.report, "r");
  }
  // "koi8-u" differs from an accepted name by one letter, so a match on the beginning alone would
  // let it through. The empty string is an argument that was given: it is refused as a bad value,
  // with '' in the message, and not as a missing argument.
  for (const char* bad : {"latin1", "koi8-u", ""}) {
    CommandLine cl;
    std::string error;
    EXPECT_EQ(Parse({"--encoding", bad, "r"}, cl, error), CommandLineAction::kError) << bad;
    EXPECT_EQ(error, std::string("--encoding needs cp866, koi8-r, cp1251, utf-8 or auto, not '") +
                         bad + "'");
  }
}

// The five calls share one error string and each text is compared whole, so a new message must
// replace the old one and not be added to it. A missing argument and a wrong value have different
// messages.
TEST(CommandLine, ErrorsNameTheOption) {
  CommandLine cl;
  std::string error;
  Parse({"--bogus"}, cl, error);
  EXPECT_EQ(error, "unknown option '--bogus'");
  Parse({"-q"}, cl, error);
  EXPECT_EQ(error, "unknown option '-q'");
  Parse({"--screenshot"}, cl, error);
  EXPECT_EQ(error, "option '--screenshot' needs an argument");
  Parse({"--server", "ng", "r"}, cl, error);
  EXPECT_EQ(error, "--server needs auto, gplus or galaxyng, not 'ng'");
  Parse({"--plan", "fast", "r"}, cl, error);
  EXPECT_EQ(error, "--plan takes greedy or best, not 'fast'");
}

TEST(CommandLine, TheServerOption) {
  const struct {
    std::vector<std::string> args;
    CommandLineAction action;
    ServerChoice server;
  } cases[] = {
      {{"r"}, CommandLineAction::kRun, ServerChoice::kAuto},
      {{"--server", "auto", "r"}, CommandLineAction::kRun, ServerChoice::kAuto},
      {{"--server", "gplus", "r"}, CommandLineAction::kRun, ServerChoice::kGalaxyPlus},
      {{"--server=galaxyng", "r"}, CommandLineAction::kRun, ServerChoice::kGalaxyNG},
      {{"--server", "gplus", "--server", "galaxyng", "r"},  // the last one counts
       CommandLineAction::kRun,
       ServerChoice::kGalaxyNG},
      {{"--server", "GalaxyNG", "r"}, CommandLineAction::kError, ServerChoice::kAuto},
      {{"--server", "", "r"}, CommandLineAction::kError, ServerChoice::kAuto},
      {{"--server"}, CommandLineAction::kError, ServerChoice::kAuto},
  };
  for (const auto& c : cases) {
    CommandLine cl;
    std::string error;
    EXPECT_EQ(Parse(c.args, cl, error), c.action) << c.args[0];
    // The server of an error row is only a filler and is not compared.
    if (c.action != CommandLineAction::kRun) continue;
    EXPECT_EQ(cl.server, c.server) << c.args[0];
  }
}

}  // namespace
