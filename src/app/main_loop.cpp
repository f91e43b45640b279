#include "app/main_loop.hpp"

#include <new>

#include "app/closing_screen.hpp"
#include "app/features.hpp"
#include "app/main_screen.hpp"
#include "app/menu_selector.hpp"
#include "base/fatal.hpp"
#include "files/data_files.hpp"

namespace verdant {
namespace {

// The end after a fatal report or *Break*: wait for the user's key, unless the
// terminal is already gone.
int ReturnToSystem(Console& console, int status) {
  try {
    console.ReturnToSystem();
  } catch (const TerminalGone& gone) {
    return gone.ExitStatus();
  }
  return status;
}

int EndWithReport(Console& console, const FatalError& failure, std::optional<FatalError>* kept) {
  if (kept != nullptr) *kept = failure;
  console.WriteFatalReport(failure.Message(), failure.Location());
  return ReturnToSystem(console, kExitFatal);
}

}  // namespace

void RunMainLoop(Console& console, DataFiles& files) {
  const MenuTable items = MenuItems();
  for (;;) {
    MainScreen(console);
    const int position = MenuSelector(console, items, MenuColumnBase);
    if (position == kQuitChoice) {
      ClosingScreen(console);
      files.CloseAllFiles();
      return;
    }
    RunFeature(position, console, files);
  }
}

int RunProgram(Console& console, DataFiles& files, std::optional<FatalError>* failure) {
  try {
    RunMainLoop(console, files);
    return kExitDone;
  } catch (const FatalError& fatal) {
    return EndWithReport(console, fatal, failure);
  } catch (const std::bad_alloc&) {
    return EndWithReport(console, FatalError("Out of memory", CodePlace::Here()), failure);
  } catch (const BreakRequest&) {
    return ReturnToSystem(console, kExitBreak);
  } catch (const TerminalGone& gone) {
    return gone.ExitStatus();
  } catch (const std::exception&) {
    // A fault of the program's own, not of the files or the user: still end
    // through the report, so the terminal and the files are left in order.
    return EndWithReport(console, FatalError("Internal error", CodePlace::Here()), failure);
  }
}

}  // namespace verdant
