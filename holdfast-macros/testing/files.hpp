// Reading source files, for the tools and benchmarks that run over trees of Rust code.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace holdfast::testing {

// The file's bytes, or none when it cannot be opened.
std::optional<std::string> read_file(const std::filesystem::path& path);

}  // namespace holdfast::testing
