#include "app/features.hpp"

namespace verdant {

void RunFeature(int choice, Console& console, DataFiles& files) {
  (void)console;
  (void)files;
  switch (choice) {
    default:
      // The searches, listings and the entry forms are not here yet: every
      // choice comes straight back to the menu.
      break;
  }
}

}  // namespace verdant
