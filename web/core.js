// The core, started from the bytes the face carries: web/make_face.py puts the module's
// WebAssembly (tintmeterWasm, base64), its loader (createTintmeter) and the reference picture as
// the build stored it (tintmeterReference: a bitmap file, its rows filtered, deflated, base64)
// into the same script as this and bytes.js, which decodes them. Handed its bytes, the loader
// fetches nothing and evaluates nothing, so the core starts under a policy of script-src 'self'
// 'wasm-unsafe-eval'.

// The core's window operations go to whichever form is open (page.form); with none, nothing is
// drawn or written, which is how a run is simulated without a screen.
function tintmeterPageOps() {
  const to = (name) => function (...args) {
    if (this.form && this.form[name]) this.form[name](...args);
  };
  return {
    reference: null,
    form: null,
    showPicture: to("showPicture"),
    setCaption: to("setCaption"),
    setVisible: to("setVisible"),
    setActiveControl: to("setActiveControl"),
    setCell: to("setCell"),
  };
}

// A key as the core's keyboard takes it (tm_key, window/keys.h), from a keydown event or any
// object with its key, code, modifiers, repeat and isComposing: the keys known by what they are
// for, C, N and Y by their place on the keyboard, and the characters it types (Enter a carriage
// return, as on the desktop). The characters reach the procedure in the core; the rest of the
// decision comes back: {fate, click, focus, release, copy}, each control a row of the window
// description (tintmeterWindow) or -1.
const tintmeterKeyNames = { Enter: "Enter", " ": "Space", Tab: "Tab", Escape: "Escape",
                            ArrowLeft: "Left", ArrowRight: "Right", ArrowUp: "Up",
                            ArrowDown: "Down", Insert: "Insert" };
const tintmeterKeyPlaces = { KeyC: "C", KeyN: "N", KeyY: "Y" };
function tintmeterKey(core, event, focusedRow) {
  const key = event.key || "";
  const text = key === "Enter" ? "\r"
    : key.length === 1 || (key.length === 2 && key.codePointAt(0) > 0xffff) ? key : "";
  const composing = key === "Process" || event.keyCode === 229 || Boolean(event.isComposing);
  const flag = (value) => (value ? 1 : 0);
  return JSON.parse(core.ccall("tm_key", "string",
    ["string", "number", "number", "number", "number", "number", "number", "number", "number",
     "number"],
    [tintmeterKeyPlaces[event.code] || tintmeterKeyNames[key] || "Other", text.charCodeAt(0) || 0,
     text.charCodeAt(1) || 0, flag(event.shiftKey), flag(event.ctrlKey), flag(event.altKey),
     flag(event.metaKey), flag(event.repeat), flag(composing), focusedRow]));
}

// The module with no pictures: enough for the procedure.
function tintmeterStartCore() {
  const page = tintmeterPageOps();
  return Promise.resolve(createTintmeter({ wasmBinary: tintmeterBytes(tintmeterWasm), page }));
}

// The module with the reference made; makeTests() makes the thirteen others, once, where the
// face chooses (after the reference is on screen).
async function tintmeterStartWithPictures(core) {
  core = core || await tintmeterStartCore();
  if (core.tintmeterReferenceMade) return core;
  core.page.reference = await tintmeterInflate(tintmeterReference);
  const problem = core.ccall("tm_make_reference", "string", [], []);
  core.page.reference = null;
  if (problem) throw new Error(problem);
  core.tintmeterReferenceMade = true;
  let testsMade = false;
  core.makeTests = () => {
    if (testsMade) return;
    testsMade = true;
    core._tm_make_tests();
  };
  return core;
}
