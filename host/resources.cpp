/*
 * Holds one process-wide resource loader that LoadResource calls and SetResourceLoader swaps,
 * handing back the old one; while it is empty, every lookup yields std::nullopt.
 */
#include "host/resources.h"

#include <utility>

namespace host {

namespace {

ResourceLoader& InstalledLoader()
{
    static ResourceLoader loader;
    return loader;
}

}  // namespace

ResourceLoader SetResourceLoader(ResourceLoader loader)
{
    return std::exchange(InstalledLoader(), std::move(loader));
}

std::optional<std::string_view> LoadResource(const std::string& type, const std::string& name)
{
    const ResourceLoader& loader = InstalledLoader();
    if (!loader) return std::nullopt;
    return loader(type, name);
}

}  // namespace host
