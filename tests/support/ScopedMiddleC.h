#pragma once

#include "engine/settings/AppSettings.h"
#include "engine/tuning/NoteNames.h"

using namespace velmora::engine;

namespace testsupport
{
/** Sets the middle-C setting and the host's default for one test and puts both back afterwards. */
struct ScopedMiddleC
{
    ScopedMiddleC (int setting, int hostDefault)
        : previousSetting (middleCSetting.exchange (setting))
        , previousHost (autoMiddleC.exchange (hostDefault))
    {
    }

    ~ScopedMiddleC()
    {
        middleCSetting.store (previousSetting);
        autoMiddleC.store (previousHost);
    }

    int previousSetting, previousHost;
};
} // namespace testsupport
