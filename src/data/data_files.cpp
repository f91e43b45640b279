#include "data/data_files.hpp"
