#pragma once

#include "support/SynthHostTestSupport.h"

#include "engine/io/AudioRender.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/sides/EditorSide.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace testsupport
{
/** Renders notes through the processor's instrument (and its effects when includeEffects) on a thread of its own,
    the way the Export panel does, while the message loop runs until the render ends (a minute at most); true when
    the render reported success. whileHeld, when given, runs first on the message thread, before the loop runs,
    with the flag the render sets when it has ended.
*/
inline bool renderOnItsOwnThread (VelmoraAudioProcessor& processor, const juce::File& file,
                                  const NoteSequence::NoteList& notes, const AudioRenderSettings& settings,
                                  bool includeEffects,
                                  const std::function<void (const std::atomic<bool>& done)>& whileHeld = {})
{
    std::atomic<bool> done { false };
    bool ok = false;
    std::thread renderer (
        [&]
        {
            ok = processor.getEditorSide().renderNotesOffline (file, notes, settings, includeEffects, nullptr);
            done = true;
        });

    if (whileHeld)
        whileHeld (done);

    const auto finished = pumpUntil ([&] { return done.load(); }, 60000);
    renderer.join();
    EXPECT_TRUE (finished) << "the render did not end";
    return ok;
}
} // namespace testsupport
