/*
 * Drives mido by handing small scripts to python3 through its -c option, with file paths passed as
 * arguments. run starts the process and collects its output. readFile feeds it the dump script and
 * parses the JSON that comes back, writeFile wraps a caller's script body, and available probes
 * the import for REQUIRE_MIDO.
 */
#include "engine/io/MidoSupport.h"

namespace mido
{
namespace
{
juce::String python()
{
    const juce::File system ("/usr/bin/python3");
    return system.existsAsFile() ? system.getFullPathName() : juce::String ("python3");
}

// Delta times are summed into absolute ticks per track: times 0, 480, 240 become ticks 0, 480,
// 720.
const char* dumpScript = R"PY(
import sys, json, mido
f = mido.MidiFile(sys.argv[1])
out = []
for track in f.tracks:
    now = 0
    msgs = []
    for m in track:
        now += m.time
        d = m.dict()
        d['tick'] = now
        del d['time']
        if 'channel' in d:
            d['channel'] += 1
        if m.type == 'time_signature':
            d['data'] = [m.numerator, m.denominator, m.clocks_per_click, m.notated_32nd_notes_per_beat]
        msgs.append(d)
    out.append(msgs)
print(json.dumps({'ticks': f.ticks_per_beat, 'type': f.type, 'tracks': out}))
)PY";
} // namespace

juce::String run (const juce::String& script, const juce::StringArray& args, bool& ok)
{
    juce::ChildProcess process;
    juce::StringArray command { python(), "-c", script };
    command.addArray (args);
    ok = process.start (command);

    if (! ok)
        return {};

    const auto output = process.readAllProcessOutput();
    // The output is read to its end before waiting, so a long dump cannot block the child on a
    // full pipe.
    ok = process.waitForProcessToFinish (60000) && process.getExitCode() == 0;
    return output;
}

bool available()
{
    // A function-local static, so python is started for this probe once per test process.
    static const bool present = []
    {
        bool ok = false;
        run ("import mido", {}, ok);
        return ok;
    }();
    return present;
}

juce::var readFile (const juce::File& file)
{
    bool ok = false;
    const auto text = run (dumpScript, { file.getFullPathName() }, ok);
    return ok ? juce::JSON::parse (text) : juce::var();
}

bool writeFile (const juce::File& file, const juce::String& body)
{
    juce::String script = "import sys, mido\npath = sys.argv[1]\nf = mido.MidiFile(ticks_per_beat=480)\n";
    script << body << "\nf.save(path)\n";
    bool ok = false;
    run (script, { file.getFullPathName() }, ok);
    return ok && file.existsAsFile();
}
} // namespace mido
