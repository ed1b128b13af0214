#include "filemgr/openarchives.h"

namespace kelmar {
namespace {
OpenArchives* g_openArchives = nullptr;
}

void SetOpenArchives(OpenArchives* archives)
{
    g_openArchives = archives;
}

OpenArchives* GetOpenArchives()
{
    return g_openArchives;
}

}  // namespace kelmar
