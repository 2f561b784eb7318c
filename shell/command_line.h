// What the command line asks for, read before any window-system connection:
// --help and --version answer on standard output and end, an option nobody
// knows ends with a one-line message, everything else starts the game.
#pragma once

#include <string>
#include <vector>

namespace shelfy {

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  // The arguments for the application object: the program name, Qt's own
  // options and the problem file, with a "--" that ended the options taken
  // out. They point into the argv given.
  std::vector<char*> arguments;
  // For kUsageError: the line for standard error, without its newline.
  std::string error;
};

CommandLine ParseCommandLine(int argc, char** argv);

// The texts for --help (in Japanese when the messages' locale is Japanese)
// and --version, each ending in a newline.
std::string HelpText(const std::string& messagesLocale);
std::string VersionText();

// The locale the environment picks for messages (LC_ALL, LC_MESSAGES, LANG).
std::string MessagesLocale();

// Answers --help, --version and a bad option; nothing for kRun. Returns
// the exit status when the process should end.
int AnswerCommandLine(const CommandLine& line);

}  // namespace shelfy
