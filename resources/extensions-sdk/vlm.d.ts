// vlm.d.ts - the Velmora extension API, level 2 (for Velmora 0.9.10.6 and later).
// The `vlm` object is a script's whole world: it reaches nothing else (no files, network or timers).
// Data goes both ways as plain JSON copies: changing a context object changes nothing until it is returned in a
// result. Levels only add: a level-1 script runs unchanged at level 2 and 3. Level 3 adds vlm.synth.

/** A time in beats from the pattern's start (a quarter note is 1). */
type Beats = number;

/** A point of a note's lane (Pressure, Slide, Pan): t runs 0..1 across the note, v is 0..1. */
interface LanePoint { t: number; v: number; }

/** A point of a note's pitch curve: t runs 0..1 across the note, semitones from the note's pitch. */
interface PitchPoint { t: number; semi: number; }

/** A note as a script reads it. */
interface Note {
  id: number; pitch: number; start: Beats; length: Beats; velocity: number; release?: number;
  channel?: number; micro?: number; color?: string; selected: boolean; ghost?: boolean;
  pitchPoints?: PitchPoint[]; pressure?: LanePoint[]; slide?: LanePoint[]; pan?: LanePoint[];
  lfos?: Lfo[]; laneLfos?: Lfo[]; chop?: Chop | null;
}

/** A pitch or lane LFO on a note. */
interface Lfo { lane?: "pitch" | "pressure" | "slide" | "pan"; shape: Shape; cycles: number; depth: number;
  from?: number; to?: number; depthEnv?: LanePoint[]; }

/** A note cut into slices. */
interface Chop { slices: number; gap: number; velocityEnv?: LanePoint[]; gapEnv?: LanePoint[]; }

/** An Expression shape on one note or a group of notes. */
interface ExpressionShape { target: "pitch" | "pressure" | "slide" | "pan" | "velocity"; shape: Shape;
  depth?: number; notes?: number[]; }

/** What every run receives. */
interface Context {
  api: number; notes: Note[]; selection: number[]; selectionRange?: { start: Beats; end: Beats } | null;
  playhead: Beats; playing: boolean; tempo: number; meter: [number, number]; grid: Beats; loop?: object;
  scale: { on: boolean; root: number; pitchClasses: number[] }; bendRange: number; ccLanes: CcLane[];
  clicked?: { note: number; beat: Beats; pitch: number }; rows?: object[]; pattern?: object; synth?: object;
}

/** A CC lane of the pattern. */
interface CcLane { id?: number; cc: number; channel?: number; points: { beat: Beats; value: number }[];
  range?: { start: Beats; end: Beats }; remove?: boolean; }

/** The fields a result may set on a note (update) or give a new one (add). */
type NoteFields = Partial<Omit<Note, "selected">> & { id?: number };

/** What a command or a tool returns. Every member is optional. */
interface Result {
  update?: NoteFields[]; add?: NoteFields[]; remove?: number[]; select?: (number | "added")[];
  status?: string; toast?: { title: string; text?: string }; save?: { name: string; data: string | number[] };
  cc?: CcLane[]; expression?: ExpressionShape[]; set?: State; draw?: { [canvasId: string]: Lit[] };
  playhead?: Beats; range?: { start: Beats; end: Beats }; tempo?: number; meter?: [number, number];
  loop?: object; scale?: object; patterns?: object[]; rows?: object[];
  synth?: { set?: { [param: string]: number }; pin?: object[]; map?: boolean };
}

/** A setting of the hosted synth (level 3). */
interface SynthParam { id: string; name: string; value: number; text: string; steps: number; group?: string; }

/** A control's live binding to synth settings (level 3). */
interface SynthBind { param: string; from?: number; to?: number; curve?: "linear" | "in" | "out" | "s"; }

/** One item a canvas draws: rectangles, lines and texts in 0..1 coordinates; lit items glow with the playhead. */
interface Lit { type: "rect" | "line" | "text"; x: number; y: number; w?: number; h?: number; fill?: Color;
  stroke?: Color; text?: string; lit?: boolean; }

/** A curve: a shape name ("sine", "ramp up", "arch", "fade in"...) or a list of points. */
type Shape = string | CurvePoint[];

/** What made a preview run. */
interface PreviewEvent { type: "open" | "change" | "preset" | "apply" | "pointer"; id?: string;
  phase?: "down" | "drag" | "up"; x?: number; y?: number; button?: "left" | "right"; shift?: boolean; alt?: boolean; }

/** Shows a control only while another control has one of the values. */
interface ShowIf { id: string; is?: any; not?: any; }

/** How a value reads: a unit, decimals, a scale. */
interface ValueLook { unit?: string; decimals?: number; scale?: number; }

/** "#rrggbb". */
type Color = string;

/** One control of a tool's panel. */
interface Control {
  type: "slider" | "knob" | "toggle" | "pills" | "choice" | "button" | "text" | "label" | "xy" | "curve"
      | "canvas" | "tab";
  id?: string; label?: string; value?: any; min?: number; max?: number; step?: number; options?: string[];
  text?: string; section?: string; showIf?: ShowIf; look?: ValueLook; color?: Color; bind?: SynthBind[];
  height?: number; tip?: string;
}

/** A curve control's point: t and v in 0..1, with optional handles. */
interface CurvePoint { t: number; v: number; inX?: number; inY?: number; outX?: number; outY?: number; }

/** A tool's values: control id -> value. */
type State = { [id: string]: any };

/** One MIDI event of vlm.midi. */
interface MidiEvent { time: Beats; type: string; channel?: number; data?: number[]; }

declare const vlm: {
  readonly api: number;
  has(feature: string): boolean;
  command(entry: { id: string; title?: string; import?: string; binary?: boolean; noteMenu?: boolean;
    run(ctx: Context, file?: { name: string; text?: string; bytes?: number[] }): Result | void }): void;
  tool(entry: { id: string; title?: string; controls: Control[]; presets?: { name: string; values: State }[];
    noteMenu?: boolean; accent?: Color; width?: number;
    preview(state: State, ctx: Context, event: PreviewEvent): Result | void;
    apply?(state: State, ctx: Context): Result | void }): void;
  pitchAt(noteId: number, beat: Beats): number;
  laneAt(noteId: number, lane: "pressure" | "slide" | "pan", beat: Beats): number;
  ccAt(laneId: number, beat: Beats): number;
  patternNotes(patternId: number): Note[];
  noteName(pitch: number): string;
  clipboard(): string;
  chordName(pitches: (number | Note)[]): string;
  keyOf(pitches: (number | Note)[]): { root: number; mode: "major" | "minor"; name: string; confidence: number } | null;
  synth: { params(options?: object): SynthParam[]; get(param: string): SynthParam | null;
    text(param: string, value: number): string; valueFor(param: string, text: string): number;
    options(param: string): string[]; recipes(): object[]; macros(): object[] };
  midi: { write(tracks: MidiEvent[][], options?: object): number[]; read(bytes: number[]): MidiEvent[][] };
  random(seed: number): () => number;
  target(ctx: Context): Note[];
  chords(notes: Note[]): Note[][];
  inScale(pitch: number, ctx: Context): boolean;
  snapToScale(pitch: number, ctx: Context): number;
  snapToGrid(beat: Beats, ctx: Context): Beats;
  curveAt(points: CurvePoint[], t: number): number;
  store: { get(key: string): any; set(key: string, value: any): void };
  scrivet: { get(): any; set(value: any): void };
  toast(title: string, text?: string): void;
  log(...values: any[]): void;
};
