/*
 * Keeps plain copies of the settings that painting reads and refills them together when the change
 * count of AppSettings differs from the one stored with the copy. A refresh has to come before the
 * values are read, as until then they are only the defaults of the struct.
 */
#include "ui/roll/paint/RollPaintSettings.h"

#include "engine/settings/AppSettings.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

bool RollPaintSettings::refresh (const AppSettings& settings)
{
    const auto count = settings.getChangeCount();

    // The filled flag forces the first copy even when the settings' count equals the initial 0.
    if (filled && count == changeCount)
        return false;

    filled = true;
    // Stores the count read before the values, so a change arriving during the copy leads to
    // another copy next time.
    changeCount = count;

    autoExpandTimeline = settings.getBool ("autoExpandTimeline");
    cameraFollowSmoothing = settings.getCameraFollowSmoothing();
    cameraShake = settings.getCameraShake();

    noteShadowsFirst = settings.getBool ("noteShadowsFirst");
    hideAttachedNotes = settings.getBool ("hideAttachedNotes");
    showPitchPoints = settings.getBool ("showPitchPoints");
    handleSizeMode = settings.getInt ("handleSizeMode");

    useSoftwareRenderer = settings.getBool ("useSoftwareRenderer");
    gridDetail = settings.getFloat ("gridDetail");
    gridBeatPct = settings.getFloat ("gridBeatPct");
    gridRowPct = settings.getFloat ("gridRowPct");
    scaleWashBrightness = settings.getFloat ("scaleWashBrightness");

    static const char* const subKeys[] = { "gridSubPct0", "gridSubPct1", "gridSubPct2", "gridSubPct3", "gridSubPct4" };
    static const char* const appearKeys[] = { "gridAppear0", "gridAppear1", "gridAppear2", "gridAppear3",
                                              "gridAppear4" };

    // The level indexes both arrays and both key lists, so another level needs an entry in all
    // four.
    for (size_t level = 0; level < gridSubPct.size(); ++level)
    {
        gridSubPct[level] = settings.getFloat (subKeys[level]);
        gridAppear[level] = settings.getFloat (appearKeys[level]);
    }

    realisticPianoKeys = settings.getBool ("realisticPianoKeys");
    // The key's name differs from the field's here.
    showStopLine = settings.getBool ("showStopLine3");
    showStartLine = settings.getBool ("showStartLine");
    playheadImageSize = settings.getFloat ("playheadImageSize");
    playheadImageAnchorX = settings.getFloat ("playheadImageAnchorX");
    playheadImageAnchorY = settings.getFloat ("playheadImageAnchorY");
    playheadImageTint = settings.getBool ("playheadImageTint");

    return true;
}

} // namespace velmora::ui
