#pragma once

#include "processor/plugin/shell/ProcessorRacks.h"
#include "support/RackTestSupport.h"
#include "ui/editor/shell/EditorTestSupport.h"

namespace editortest
{
/** An editor whose processor runs the rack: layer synths are the factory's Recorder, at 48 kHz in blocks of 256. */
struct RackEditorFixture : EditorFixture
{
    racktest::RecorderFactory factory;

    void SetUp() override
    {
        factory.typesByFile["/plugins/Recorder.vst3"] = { racktest::describe ("Recorder") };
        processor.getRacks().setRackPluginFactory (&factory);
        processor.prepareToPlay (48000.0, 256);
        processor.getRacks().getRackDocument().rackDrivesSound.store (true);
        EditorFixture::SetUp();
    }
};

} // namespace editortest
