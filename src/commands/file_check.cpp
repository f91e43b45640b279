#include "commands/file_check.hpp"

namespace verdant {

int CheckDataFiles(const std::filesystem::path& /*folder*/, bool /*fix*/, std::ostream& /*out*/,
                   std::ostream& err) {
  err << "verdant: check is not built yet\n";
  return 1;
}

}  // namespace verdant
