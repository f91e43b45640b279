// The one place the main loop runs the features of menu choices 1 to 7 from.
#pragma once

#include "console/console.hpp"

namespace verdant {

class DataFiles;

// Runs the feature of a menu choice from 1 to 7 and returns when it has
// finished; any other choice returns at once.
void RunFeature(int choice, Console& console, DataFiles& files);

}  // namespace verdant
