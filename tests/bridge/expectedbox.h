#pragma once
// Builds the message boxes the engine tests expect.

#include "host/testing/scriptedprompter.h"

#include <string>

namespace kelmar::testing {

using host::testing::Box;

// Message 193, asked before a multi-volume operation is cancelled.
inline host::testing::ExpectedQuestion MultiVolumeCancelQuestion()
{
    host::testing::ExpectedQuestion question =
        Box("Canceling this operation will result in a bad set of disks.\nTherefore, if you cancel, Kelmar will "
            "close the zip file.\n If you have difficulties after canceling this operation\nexit Kelmar then "
            "restart it.\n\nAre you sure you want to cancel?",
            host::Icon::Exclamation, host::Buttons::YesNo);
    question.defaultButton = host::kIdNo;
    return question;
}

}  // namespace kelmar::testing
