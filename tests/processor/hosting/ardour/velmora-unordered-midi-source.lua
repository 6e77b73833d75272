ardour {
	["type"]    = "dsp",
	name        = "Velmora Unordered MIDI Source",
	category    = "Utility",
	license     = "MIT",
	author      = "Velmora",
	description = [[Sends two controller changes a cycle, the later one first: what the order log must count]]
}

function dsp_ioconfig ()
	return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 }, }
end

local cycle = 0

function dsp_run (_, _, n_samples)
	cycle = cycle + 1
	midiout[1] = { time = n_samples - 10, data = { 0xB0, 1, cycle % 128 } }
	midiout[2] = { time = 11, data = { 0xB0, 2, cycle % 128 } }
end
