#pragma once

#include "processor/plugin/triggers/ProcessorKeyTables.h"

#include <array>
#include <atomic>
#include <cstdint>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** One point of a note shown while it is recorded: where along the note so far (0 to 1) and its value. */
struct PreviewPoint
{
    float position = 0.0f;
    float value = 0.0f;
};

/** One note shown while recording: the note so far runs from startBeat to nowBeat, with the last points of its
    pitch, pressure and slide. Owns no memory. */
struct RecordingPreviewSlot
{
    static constexpr int maxPoints = 128;

    bool shown = false;
    std::int32_t key = 0;
    std::int32_t velocity = 100;
    double startBeat = 0.0, nowBeat = 0.0;
    std::array<PreviewPoint, maxPoints> pitch {}, pressure {}, slide {};
    std::int32_t pitchCount = 0, pressureCount = 0, slideCount = 0;
};

using RecordingPreviewSlots = std::array<RecordingPreviewSlot, 16>;

/** A note recorded without expression, as the preview shows it (no points). */
struct PlainRecordedNote
{
    std::int32_t key = 0, velocity = 100;
    double startBeat = 0.0;
};

/** The notes being recorded, for the piano roll to draw while the recording runs. The audio thread rewrites the
    slots every block and hands them over through three fixed copies (it never waits, never allocates); the
    message thread reads the latest whole picture. Each rewrite raises the version. */
class RecordingPreview
{
public:
    /** Audio thread: the next picture from the active voices in pool order, then the plain notes, up to 16. */
    void rewrite (const RecordingVoices& voices, double nowBeat, const PlainRecordedNote* plain, int numPlain) noexcept;

    /** Audio thread: hides every slot (recording stopped); nothing happens when none is shown. */
    void hideAll() noexcept;

    /** Message thread: the latest picture handed over (stays valid until the next call). */
    const RecordingPreviewSlots& read() noexcept;

    /** Raised after each rewrite; the editor repaints when it changes. */
    std::int32_t getVersion() const noexcept { return recordingPreviewVersion.load(); }

private:
    void publish() noexcept;

    std::array<RecordingPreviewSlots, 3> buffers {};
    int writing = 0, reading = 1;
    std::atomic<int> middle { 2 }; ///< the handed-over copy's index, with bit 2 set while it is new
    std::atomic<std::int32_t> recordingPreviewVersion { 0 };
    bool anyShown = false;
};

} // namespace velmora::processor
