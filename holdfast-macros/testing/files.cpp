/*
 * Reads a whole file into a string, in binary mode so that line endings stay as stored.
 */
#include "testing/files.hpp"

#include <fstream>
#include <sstream>

namespace holdfast::testing {

std::optional<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace holdfast::testing
