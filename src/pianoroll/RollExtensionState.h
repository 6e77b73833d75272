#pragma once

#include "extensions/ExtensionJobs.h"
#include "extensions/ExtensionLibrary.h"
#include "pianoroll/PianoRollEditor.h"

#include <utility>
#include <vector>

/** The roll's record of everything about extensions: the library of loaded extensions, the entries of the last
    built extension menu, the one-second watch of the Extensions folder and the background jobs. Made on first
    use (PianoRollEditor::loadExtensions) and kept until the roll goes. Message thread only, but for the jobs.
*/
struct PianoRollEditor::ExtState
{
    /** A message-thread timer that calls one stored callback. */
    class Watch : public juce::Timer
    {
    public:
        std::function<void()> onTick;

        void timerCallback() override
        {
            if (onTick)
                onTick();
        }
    };

    /** What scripts get as ctx.clicked after a pick from the note menu; void otherwise. */
    juce::var clicked;
    ExtensionLibrary library;
    /** The library has been scanned since the record was made. */
    bool loaded = false;
    /** (extension index, entry index) of each 30000 + k item of the last built menu. */
    std::vector<std::pair<int, int>> menuEntries;
    /** The open tool: extension and entry index, -1 when none is open. */
    int openHost = -1;
    int openTool = -1;
    Watch watch;
    /** extensions::extensionFolderStamp() right after the last load. */
    juce::String folderStamp;
    /** The last extension problem shown to the user. */
    juce::String lastMessage;
    /** Declared last: stopped first when the record goes, before the library and its hosts. */
    ExtensionJobs jobs;
};
