/*
 * Sorts the arguments into an action and a list for the application object, then turns that action
 * into output and an exit status. ParseCommandLine only reads and prints nothing, while
 * AnswerCommandLine does the printing from its result. A caller parses first, answers next, and
 * goes on to start the game only when the answer is -1.
 */
#include "command_line.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#ifndef SHELFY_VERSION
#error "SHELFY_VERSION comes from the build"
#endif

namespace shelfy {

namespace {

// The options QGuiApplication and QApplication take out of the command line
// themselves, with one dash or two; the first group takes a value, as the
// next argument or after "=".
constexpr std::array<std::string_view, 15> kQtValueOptions = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "geometry", "qwindowtitle",       "title",         "qwindowicon", "icon",
    "session",  "display",            "name",          "style",  "stylesheet"};
// Text after "=" is cut off before the lookup, so a flag written with a value, such as
// -qmljsdebugger=..., is recognised too and passed on whole.
constexpr std::array<std::string_view, 7> kQtFlags = {"reverse", "testability", "widgetcount", "nograb",
                                                      "dograb",  "sync",        "qmljsdebugger"};

// Compares whole names, with case: a shortened form such as "plat" is not found and ends as an
// unknown option.
template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::string_view known : names) {
    if (known == name) return true;
  }
  return false;
}

}  // namespace

// Goes from left to right and stops at the first help, version or error. "--help --bogus"
// therefore shows the help, while "--bogus --help" is a usage error.
CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine line;
  if (argc > 0) line.arguments.push_back(argv[0]);
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // A lone "-" and an empty argument are too short to be options and pass through like a file
    // name. After "--" everything does, a second "--" included.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      line.arguments.push_back(argv[i]);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      line.action = CommandLine::Action::kHelp;
      return line;
    }
    if (arg == "--version") {
      line.action = CommandLine::Action::kVersion;
      return line;
    }
    // Qt's names work with one dash or two: "--platform=xcb" and "-platform" both become
    // "platform". The help and version options were compared in full above, so "-help" with one
    // dash ends as unknown.
    std::string_view name = arg.substr(arg.starts_with("--") ? 2 : 1);
    const std::size_t equals = name.find('=');
    const bool inlineValue = equals != std::string_view::npos;
    if (inlineValue) name = name.substr(0, equals);
    if (Contains(kQtValueOptions, name)) {
      line.arguments.push_back(argv[i]);
      if (!inlineValue) {
        if (i + 1 >= argc) {
          line.action = CommandLine::Action::kUsageError;
          line.error = "shelfy: option '" + std::string(arg) + "' needs a value (see shelfy --help)";
          return line;
        }
        // The next argument is taken as the value whatever it looks like, even with a leading
        // dash, and ++i keeps the loop from reading it as an option.
        line.arguments.push_back(argv[++i]);
      }
      continue;
    }
    if (Contains(kQtFlags, name)) {
      line.arguments.push_back(argv[i]);
      continue;
    }
    line.action = CommandLine::Action::kUsageError;
    line.error = "shelfy: unknown option '" + std::string(arg) + "' (see shelfy --help)";
    return line;
  }
  return line;
}

// The first variable that is set and not empty decides; an empty one is passed over. The value
// comes back as it stands, such as "ja_JP.UTF-8", or as an empty string when none is set.
std::string MessagesLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return {};
}

std::string HelpText(const std::string& messagesLocale) {
  // A prefix test, so "ja" and "ja_JP.UTF-8" both match; anything else, an empty locale included,
  // gets the English text.
  if (messagesLocale.starts_with("ja")) {
    return "使い方: shelfy [オプション] [問題ファイル.shf | 問題コード]\n"
           "本を動かして、すべての山を高さ4にそろえるパズルです。\n"
           "問題ファイルか問題コード (SHELFY1-…) を指定すると、その問題を開いて始めます。\n"
           "\n"
           "  -h, --help     この説明を表示して終了します\n"
           "      --version  バージョンを表示して終了します\n"
           "      --         これ以降の引数をファイル名として扱います\n"
           "\n"
           "Qt の標準オプション (-platform, -display など) も使えます。\n";
  }
  return "Usage: shelfy [OPTION] [PROBLEM.shf | CODE]\n"
         "A puzzle: move books until every stack is four high.\n"
         "A problem file or a problem code (SHELFY1-...) named on the command line\n"
         "is opened in play at once.\n"
         "\n"
         "  -h, --help     show this help and exit\n"
         "      --version  show the version and exit\n"
         "      --         take every later argument as a file name\n"
         "\n"
         "Qt's standard options (-platform, -display and the like) are accepted too.\n";
}

std::string VersionText() { return std::string("shelfy ") + SHELFY_VERSION + "\n"; }

// Returns -1 to go on, 0 after a complete answer, 1 when the answer could not be written and 2 for
// a usage error.
int AnswerCommandLine(const CommandLine& line) {
  switch (line.action) {
    case CommandLine::Action::kRun: return -1;
    case CommandLine::Action::kHelp:
    case CommandLine::Action::kVersion: {
      const std::string text = line.action == CommandLine::Action::kHelp ? HelpText(MessagesLocale()) : VersionText();
      // A closed or full standard output is a failure, as for any tool.
      const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
      // fwrite may only have filled the buffer, so a full disk can show up first in the flush. The
      // flush stands first in the condition and so runs even after a short write.
      return std::fflush(stdout) == 0 && written ? 0 : 1;
    }
    case CommandLine::Action::kUsageError:
      std::fprintf(stderr, "%s\n", line.error.c_str());
      std::fflush(stderr);
      return 2;
  }
  return 2;
}

}  // namespace shelfy
