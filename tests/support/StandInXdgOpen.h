#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace testsupport
{
/** A stand-in xdg-open first on PATH while it lives: each start appends its arguments as one line to a record, so
    a test sees what the desktop was asked to open without a browser or file manager starting.
*/
struct StandInXdgOpen
{
    juce::File dir = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getChildFile ("velmora-stand-in-xdg-open-" + juce::Uuid().toString());
    juce::File record = dir.getChildFile ("opened.txt");
    juce::String oldPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});

    StandInXdgOpen()
    {
        dir.createDirectory();
        const auto script = dir.getChildFile ("xdg-open");
        script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"" + record.getFullPathName() + "\"\n", false,
                                false, "\n");
        script.setExecutePermission (true);
        setenv ("PATH", (dir.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    }

    ~StandInXdgOpen()
    {
        setenv ("PATH", oldPath.toRawUTF8(), 1);
        dir.deleteRecursively();
    }

    /** The lines recorded so far, after waiting up to 5 s for at least `atLeast` of them. */
    juce::StringArray opened (int atLeast = 0) const
    {
        juce::StringArray lines;

        for (int i = 0; i < 500; ++i)
        {
            lines.clear();

            if (record.existsAsFile())
                record.readLines (lines);

            lines.removeEmptyStrings();

            if (lines.size() >= atLeast)
                break;

            juce::Thread::sleep (10);
        }

        return lines;
    }

    JUCE_DECLARE_NON_COPYABLE (StandInXdgOpen)
};
} // namespace testsupport
