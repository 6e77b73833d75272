#pragma once

#include "ui/roll/tools/RollQuickActionRail.h"

#include <cstdlib>

using namespace velmora::ui;

/** Sets or clears VELMORA_NO_RAIL_CACHE for one test and has the rail read it again; restores it on the way out. */
struct RailCacheSwitch
{
    explicit RailCacheSwitch (const char* value)
    {
        if (value != nullptr)
            setenv ("VELMORA_NO_RAIL_CACHE", value, 1);
        else
            unsetenv ("VELMORA_NO_RAIL_CACHE");

        RollQuickActionRail::rereadCacheSwitchForTests();
    }

    ~RailCacheSwitch()
    {
        unsetenv ("VELMORA_NO_RAIL_CACHE");
        RollQuickActionRail::rereadCacheSwitchForTests();
    }
};
