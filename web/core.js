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

// The module with no pictures: enough for the window description and the procedure.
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
