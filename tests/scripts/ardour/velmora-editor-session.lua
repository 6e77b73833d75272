-- Makes the session that ardour-editor-window.sh opens in Ardour's window: one MIDI track whose first plug-in is the
-- built Velmora, as a VST3 or an LV2 (VELMORA_ARDOUR_FORMAT "vst3" or "lv2", VELMORA_ARDOUR_LV2_URI its IRI), on
-- the dummy backend, saved into VELMORA_ARDOUR_DIR and closed. Prints SAVED when the session holds the plug-in.
local dir = assert (os.getenv ("VELMORA_ARDOUR_DIR"), "no session folder")
local format = assert (os.getenv ("VELMORA_ARDOUR_FORMAT"), "no plug-in format")

assert (AudioEngine:set_backend ("None (Dummy)", "", ""), "no dummy backend")
local session = create_session (dir, "velmora-editor", 48000)
assert (session, "no session")

local tracks = session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1),
                                       ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2), false, ARDOUR.PluginInfo (),
                                       nil, nil, 1, "Velmora", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true, false)
local plugin

if format == "lv2" then
	plugin = ARDOUR.LuaAPI.new_plugin (session, assert (os.getenv ("VELMORA_ARDOUR_LV2_URI"), "no LV2 IRI"),
	                                   ARDOUR.PluginType.LV2, "")
else
	plugin = ARDOUR.LuaAPI.new_plugin (session, "Velmora", ARDOUR.PluginType.VST3, "")
end

assert (plugin and not plugin:isnil (), "no Velmora " .. format)
tracks:front ():add_processor_by_index (plugin, 0, nil, true)
session:save_state ("", false, false, false, false, false)
close_session ()
print ("SAVED")
quit ()
