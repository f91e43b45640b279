/*
 * Passes a menu choice to the feature behind it, which works on the caller's console and data
 * files until it returns.
 */
#include "app/features.hpp"

#include "cultural/cultural_search.hpp"
#include "cultural/flower_listing.hpp"
#include "entry/add_flower_loop.hpp"
#include "files/data_files.hpp"
#include "search/height_search.hpp"
#include "search/text_search.hpp"

namespace verdant {

void RunFeature(int choice, Console& console, DataFiles& files) {
  switch (choice) {
    case 1:
    case 2:
    case 3:
      // One function serves three choices, so it needs the number to tell them apart.
      TextSearch(console, files, choice);
      break;
    case 4:
      HeightSearch(console, files);
      break;
    case 5:
      CulturalSearch(console, files);
      break;
    case 6:
      FlowerListing(console, files);
      break;
    case 7:
      AddFlowerLoop(console, files);
      break;
    default:
      break;
  }
}

}  // namespace verdant
