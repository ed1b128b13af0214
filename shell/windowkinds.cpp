#include "shell/windowkinds.h"

#include "shell/application.h"

namespace kelmar {

WindowKinds::WindowKinds() = default;
WindowKinds::~WindowKinds() = default;

void WindowKinds::Install(KelmarApplication&) {}

}  // namespace kelmar
