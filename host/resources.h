#pragma once
// The program's own resources by type and name, as the program file carried them. The shell
// installs the loader of the resources built into the program; tests install their own.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// The resource's bytes, valid as long as the program runs; std::nullopt when there is none.
using ResourceLoader = std::function<std::optional<std::string_view>(const std::string& type, const std::string& name)>;

// Installs the loader (an empty one uninstalls) and returns the one installed before.
ResourceLoader SetResourceLoader(ResourceLoader loader);
std::optional<std::string_view> LoadResource(const std::string& type, const std::string& name);

}  // namespace host
