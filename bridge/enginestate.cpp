/*
 * Keeps one function-local record, built on first use, which every accessor in the header reads or
 * changes by reference.
 */
#include "bridge/enginestate.h"

namespace kelmar {

ENGINESTATE& EngineState()
{
    static ENGINESTATE state;
    return state;
}

void StartProgressMode(bool aggregate)
{
    ENGINESTATE& state = EngineState();
    state.aggregateMode = aggregate;
    state.itemShare = 0;
    state.baseShare = 0;
}

void ResetEngineState()
{
    EngineState() = ENGINESTATE{};
}

}  // namespace kelmar
