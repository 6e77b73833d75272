#pragma once

#include "ui/platform/ExternalFileDrag.h"

using namespace velmora::ui;

/** Captures the files a drag-out would hand to the desktop (one entry per drag, its files joined by new lines),
    for the life of the test; the files are deleted afterwards.
*/
struct CapturedDrags
{
    CapturedDrags()
    {
        setExternalFileDragHandler (
            [this] (const juce::StringArray& files)
            {
                dragged.add (files.joinIntoString ("\n"));
                return true;
            });
    }

    ~CapturedDrags()
    {
        setExternalFileDragHandler ({});

        for (auto& path : dragged)
            juce::File (path).deleteFile();
    }

    juce::StringArray dragged;
};
