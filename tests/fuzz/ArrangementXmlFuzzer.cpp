// Feeds arbitrary bytes to the arrangement reader, the way a damaged or hostile plug-in state reaches it,
// and checks what it gives back: no crash, ids unique and in range, finite placements, and output that is a
// fixed point of writing and reading.

#include "fuzz/FuzzRequire.h"
#include "model/arrangement/ArrangementXml.h"
#include "model/platform/SafeText.h"
#include "model/platform/SafeXml.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>

using namespace velmora::model;

namespace
{
juce::String textOf (const Arrangement& arrangement, const PlaylistViewState& view)
{
    auto e = writeArrangementXml (arrangement);
    writePlaylistViewState (*e, view);
    return e->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

void check (Arrangement& arrangement, const PlaylistViewState& view)
{
    std::set<int> patterns, tracks, clips;

    for (auto& p : arrangement.patterns)
    {
        require (p->id >= 1 && p->id <= arrangementxml::maxId && patterns.insert (p->id).second);
        require (p->id < arrangement.nextPatternId && std::isfinite (p->length) && p->length >= 0.25);
        require (std::isfinite (p->loop.start + p->loop.end + p->loop.rawEnd + p->loop.count));
    }

    for (auto& t : arrangement.tracks)
    {
        require (t.id >= 1 && t.id < arrangement.nextTrackId && tracks.insert (t.id).second);

        for (auto& c : t.clips)
        {
            require (c.id >= 1 && c.id < arrangement.nextClipId && clips.insert (c.id).second);
            require (std::isfinite (c.start + c.length + c.patternOffset) && c.start >= 0.0 && c.length >= 0.25);
            require (c.row >= -1 && c.row <= 255 && c.state >= 0 && (c.kind == 0 || c.kind == 1));
        }
    }

    for (auto& m : arrangement.markers)
        require (std::isfinite (m.beat));

    require (std::isfinite (view.loopStart + view.loopEnd));

    // What the reader gives must read back to the same text.
    const auto once = textOf (arrangement, view);
    auto parsed = parseXmlSafely (once);
    require (parsed != nullptr);

    Arrangement again;
    PlaylistViewState againView;
    NoteSequence main;
    readArrangementXml (again, parsed.get(), main, againView);
    require (textOf (again, againView) == once);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 256 * 1024)
        return 0;

    // Outside bytes always reach the reader through the strict decoder and the safe parser.
    auto text = stringFromUtf8Strictly (reinterpret_cast<const char*> (data), size);

    if (auto xml = parseXmlSafely (text))
    {
        NoteSequence main;
        Arrangement arrangement;
        PlaylistViewState view;
        readArrangementXml (arrangement, xml.get(), main, view);
        check (arrangement, view);
    }

    return 0;
}
