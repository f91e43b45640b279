/*
 * Turns the program's arguments into either an Invocation to carry out or a UsageError to print,
 * and supplies the texts that go with them. Parsing runs in two stages: getopt_long gathers the
 * options, then the words left over decide the action and whether those options fit it. Nothing is
 * printed and no folder is touched while parsing; DataFolderProblem looks at the disk separately,
 * when the caller asks. The usage text also feeds the shorter synopsis shown with errors.
 */
#include "app/command_line.hpp"

#include <getopt.h>

#include <optional>
#include <system_error>

#include "commands/script_commands.hpp"

namespace verdant {
namespace {

constexpr std::string_view kProgramName = "verdant";
constexpr std::string_view kInitCommand = "init";

// The words "A gardener's" mark where the synopsis ends. If they are reworded here but not in
// kSynopsis, find returns npos and each usage error prints the whole help.
constexpr std::string_view kUsage =
    "Usage: verdant [-C DIR]\n"
    "       verdant [-C DIR] init [FOLDER]\n"
    "       verdant [-C DIR] [--format=FORMAT] [--count] search CRITERION...\n"
    "       verdant [-C DIR] [--format=FORMAT] [--count] show TEXT\n"
    "       verdant [-C DIR] [--format=FORMAT] [--count] list\n"
    "       verdant [-C DIR] [--format=FORMAT] [--dry-run] add sort|cultural [FILE]\n"
    "       verdant [-C DIR] check [--fix]\n"
    "A gardener's reference database of flowering plants, shown full screen in an\n"
    "80 x 25 terminal, on the files bulbs.dat and bulbs2.dat of the data folder.\n"
    "\n"
    "Options:\n"
    "  -C, --data=DIR       use the data files in DIR (default: the current folder)\n"
    "      --format=FORMAT  print, or for add read, records as tsv (the default),\n"
    "                       csv or json\n"
    "      --count          print one row of counts instead of the records: Records,\n"
    "                       and of them Annuals, Bulbs and Perennials\n"
    "      --dry-run        let add check its input and say what it would add,\n"
    "                       writing nothing\n"
    "      --fix            let check mend what it can, keeping FILE.bak\n"
    "  -h, --help           show this help and exit\n"
    "  -V, --version        show the version and exit\n"
    "\n"
    "Commands:\n"
    "  init [FOLDER]        copy the sample database into FOLDER (default: the data\n"
    "                       folder), creating it; a data file already there is kept\n"
    "  search CRITERION...  the plants every CRITERION finds, one or more of:\n"
    "    name TEXT          the plants menu choice 1 lists for TEXT; uses TEXT and\n"
    "                       light TEXT those of choices 2 and 3\n"
    "                       (TEXT as the prompt takes it: blanks around it dropped,\n"
    "                       \"quotes\" around it taken off; an empty TEXT lists all)\n"
    "    height LOW HIGH    the plants choice 4 lists, LOW and HIGH from 1 to 99\n"
    "  show TEXT            the growing notes choice 5 shows for TEXT\n"
    "  list                 every plant's growing notes, as choice 6 lists them\n"
    "  add sort|cultural [FILE]\n"
    "                       append the records of FILE (default: standard input),\n"
    "                       in the form search (sort) or show (cultural) prints\n"
    "                       them, to bulbs2.dat or bulbs.dat: all of them, or\n"
    "                       none when one cannot be stored as choice 7 stores it\n"
    "  check                read both files through and report where the program\n"
    "                       would stop, and records that are not one to a line\n"
    "\n"
    "Exit status: 0 after Quit to DOS or a command done; 1 after a fatal error\n"
    "report, a command that failed, input add refuses, or a fault check finds; 2\n"
    "for a usage error, a data folder that cannot be used, or when standard input\n"
    "and output are not a terminal it can drive (TERM=dumb); 129 when the terminal\n"
    "went away; 130 after Ctrl+C; 141 when a command's reader went away; 128+N\n"
    "when ended by signal N.\n";
// A usage error repeats the help's lines before its description: the line
// naming the problem then stays on a 25-row screen.
constexpr std::string_view kSynopsis = kUsage.substr(0, kUsage.find("A gardener's"));

// The leading colon: a missing folder is told apart from an unknown option.
constexpr char kShortOptions[] = ":hVC:";
// Long options alone.
constexpr int kFormatOption = 256;
// Values from 256 up lie beyond any character, so they cannot collide with a short option's letter
// or with the ':' and '?' that getopt_long returns.
constexpr int kFixOption = 257;
constexpr int kCountOption = 258;
constexpr int kDryRunOption = 259;
// With a null flag field getopt_long returns the last field, so --help and -h reach the same case.
// The all-zero entry ends the table and must stay last.
const option kLongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"data", required_argument, nullptr, 'C'},
    {"format", required_argument, nullptr, kFormatOption},
    {"fix", no_argument, nullptr, kFixOption},
    {"count", no_argument, nullptr, kCountOption},
    {"dry-run", no_argument, nullptr, kDryRunOption},
    {nullptr, 0, nullptr, 0},
};

// The option as the user typed it, for a message about it.
std::string OptionAsTyped(const char* argument, int short_option) {
  // Cuts a long option at its '=', so "--colour=red" is reported as "--colour"; without an '='
  // find gives npos and the whole argument is kept.
  if (std::string_view(argument).starts_with("--")) {
    const std::string_view typed(argument);
    return std::string(typed.substr(0, typed.find('=')));
  }
  // Short options can share one argument, as in "-hx", so the letter is named and not the
  // argument.
  return std::string("-") + static_cast<char>(short_option);
}

// getopt_long keeps its place in globals: each parse starts it afresh, and
// it permutes a copy, never the caller's strings.
class GetoptArguments {
 public:
  // The copy is complete before any pointer into it is taken, and storage_ must not grow
  // afterwards, or the pointers would dangle. The closing null matches the argv that main
  // receives. Setting optind to 0 makes glibc start over completely, and opterr at 0 silences its
  // own messages, leaving the wording to UsageError.
  explicit GetoptArguments(const std::vector<std::string>& arguments) : storage_(arguments) {
    for (std::string& argument : storage_) pointers_.push_back(argument.data());
    pointers_.push_back(nullptr);
    optind = 0;
    opterr = 0;
  }
  // Leaves out the closing null, as argc does.
  int Count() const { return static_cast<int>(storage_.size()); }
  char** Vector() { return pointers_.data(); }

 private:
  std::vector<std::string> storage_;
  // Point into storage_; getopt_long reorders these pointers, while the strings stay where they
  // are.
  std::vector<char*> pointers_;
};

}  // namespace

std::variant<Invocation, UsageError> ParseCommandLine(const std::vector<std::string>& arguments) {
  // Starts as the full-screen program on the current folder, which is what an empty command line
  // returns unchanged.
  Invocation invocation;
  // --help and --version answer alone: the first one given, once the rest
  // of the line is known to hold no stray argument.
  std::optional<Invocation::Action> answers_alone;
  GetoptArguments getopt_arguments(arguments);
  char** argv = getopt_arguments.Vector();
  for (;;) {
    // By default getopt_long moves operands behind the options, so "list --count" works like
    // "--count list". An operand that begins with '-' needs "--" before it.
    const int option =
        getopt_long(getopt_arguments.Count(), argv, kShortOptions, kLongOptions, nullptr);
    if (option == -1) break;
    switch (option) {
      case 'h':
      case 'V':
        // Later ones are ignored: "-V -h" shows the version. Parsing goes on, so an unknown option
        // after --help is still an error.
        if (!answers_alone) {
          answers_alone = option == 'h' ? Invocation::Action::kHelp : Invocation::Action::kVersion;
        }
        break;
      case 'C':
        // "--data=" arrives here with an empty value too. When the option is repeated, the last
        // folder counts.
        if (*optarg == '\0') return UsageError{"the name of the data folder is empty"};
        invocation.data_folder = optarg;
        break;
      case kFormatOption:
        if (const auto format = OutputFormatNamed(optarg)) {
          invocation.command_options.format = *format;
          break;
        }
        return UsageError{"unknown format '" + std::string(optarg) + "' (tsv, csv or json)"};
      case kFixOption:
        invocation.command_options.fix = true;
        break;
      case kCountOption:
        invocation.command_options.count = true;
        break;
      case kDryRunOption:
        invocation.command_options.dry_run = true;
        break;
      case ':':
        // optopt holds the table's value for the option, 'C' for both -C and --data. Only the
        // folder and the format require a value, so this two-way choice covers them; a new option
        // with a value needs its own wording.
        return UsageError{"option " + OptionAsTyped(argv[optind - 1], optopt) + " needs " +
                          (optopt == kFormatOption ? "a format" : "a folder")};
      default:
        return UsageError{"unknown option " + OptionAsTyped(argv[optind - 1], optopt)};
    }
  }
  // optind now stands at the first operand. For "verdant -C garden init new" the count is 5 and
  // optind is 3, leaving "init" and "new". The views point into getopt_arguments, so whatever is
  // returned must be copied into strings.
  std::vector<std::string_view> operands(argv + optind, argv + getopt_arguments.Count());
  // Comes before the checks on the other options, so "--help --count" still shows the help.
  if (answers_alone) {
    if (!operands.empty()) {
      return UsageError{"unexpected argument '" + std::string(operands.front()) +
                        "' (--help and --version take none)"};
    }
    invocation.action = *answers_alone;
    return invocation;
  }
  // Has to precede the refusals below, which would otherwise reject --format or --count for the
  // commands that take them. The options are passed along without checking here that they suit the
  // command.
  if (!operands.empty() && IsScriptCommand(operands.front())) {
    invocation.action = Invocation::Action::kCommand;
    invocation.command.assign(operands.begin(), operands.end());
    return invocation;
  }
  // From here on the line can only mean the full-screen program, init or a mistake, and none of
  // these takes a command option. The format is tested for presence, so even "--format=tsv", the
  // default, is refused.
  if (invocation.command_options.format) {
    return UsageError{"option --format is for search, show, list and add"};
  }
  if (invocation.command_options.fix) return UsageError{"option --fix is for check"};
  if (invocation.command_options.count) {
    return UsageError{"option --count is for search, show and list"};
  }
  if (invocation.command_options.dry_run) return UsageError{"option --dry-run is for add"};
  if (operands.empty()) return invocation;
  if (operands.front() != kInitCommand) {
    return UsageError{"unexpected argument '" + std::string(operands.front()) + "'"};
  }
  // Operand 0 is "init" and operand 1 its folder, so operand 2 is the first one too many.
  if (operands.size() > 2) {
    return UsageError{"unexpected argument '" + std::string(operands[2]) + "'"};
  }
  if (operands.size() == 2 && operands[1].empty()) return UsageError{"the FOLDER of init is empty"};
  invocation.action = Invocation::Action::kInit;
  // "-C garden init" copies into garden, while "-C garden init new" copies into new, which is not
  // taken as lying inside garden.
  invocation.init_folder =
      operands.size() == 2 ? std::filesystem::path(operands[1]) : invocation.data_folder;
  return invocation;
}

std::string_view UsageText() { return kUsage; }

// The synopsis already ends with a line break, so "Try" starts a line of its own.
std::string UsageErrorText(std::string_view problem) {
  return std::string(kProgramName) + ": " + std::string(problem) + "\n" + std::string(kSynopsis) +
         "Try '" + std::string(kProgramName) + " --help' for more information.\n";
}

std::string VersionLine() { return std::string(kProgramName) + " " + VERDANT_VERSION; }

// From /home/ann, "." becomes "/home/ann/." and then "/home/ann/", whose file name is empty;
// taking the parent drops the final slash. The root stays "/", being its own parent.
std::filesystem::path WholeFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::path whole = std::filesystem::absolute(folder, error).lexically_normal();
  if (whole.filename().empty()) whole = whole.parent_path();
  return whole;
}

std::string DataFolderProblem(const std::filesystem::path& folder) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(folder, error);
  // Tested before the error code, which may also be set for a missing folder; the plainer message
  // then wins.
  if (status.type() == std::filesystem::file_type::not_found) {
    return folder.string() + ": no such folder";
  }
  if (error) return folder.string() + ": " + error.message();
  if (status.type() != std::filesystem::file_type::directory) {
    return folder.string() + ": not a folder";
  }
  // Empty means the path exists and is a folder; whether its files can be read is not tested.
  return {};
}

}  // namespace verdant
