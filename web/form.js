// The window's form in a browser, for every face that shows the experiment (the page and the
// jsPsych plugin): the controls laid out from the window description, the picture drawn one
// canvas pixel to one device pixel, the grid, and the keys as the desktop window takes them. The
// procedure itself runs in the core (tintmeter_web.cpp); this only answers its window operations
// and hands it clicks and typed characters.
//
// Assembled into one script with core.js and a face's own script by web/make_face.py; nothing
// here is global beyond tintmeterForm.

// The procedure's handles of its controls, as experiment/form_ops.h numbers them.
const kStartButton = 0, kNextRunButton = 1, kStatusLabel = 2;
const kSide = 857;

// The form's style, scoped to its root's class so that it touches nothing of a host page's. A
// constructed sheet where the browser has them: a host whose policy allows no inline style
// still gets it.
const formStyle = `
.tm-form { position: relative; overflow: hidden; background: #f0f0f0; color: #000;
           text-align: left; line-height: normal; }
.tm-form > * { position: absolute; box-sizing: border-box; margin: 0; }
.tm-form .tm-label { white-space: pre; line-height: 13px; }
/* The stimulus: 857 x 857 canvas pixels drawn onto exactly as many device pixels. Nothing may
   scale, filter or blend it. */
.tm-form canvas { display: block; transform: none; filter: none; image-rendering: pixelated;
                  max-width: none; max-height: none; margin: 0; padding: 0; border: 0; }
.tm-form .tm-display-box { overflow: hidden; visibility: hidden; } /* until known to be 1:1 */
.tm-form .tm-no-exact { white-space: normal; padding: 12px; border: 1px solid #a0a0a0;
                        background: #fff; line-height: 1.4; }
.tm-form button { font: inherit; margin: 0; padding: 0 4px; color: #000; background: #e1e1e1;
                  border: 1px solid #adadad; border-radius: 0; min-width: 0; line-height: normal; }
.tm-form button:focus { outline: 1px dotted #000; outline-offset: -4px; border-color: #0078d7; }
.tm-form button u { text-decoration: underline; }
.tm-form table { border-collapse: collapse; table-layout: fixed; background: #fff;
                 border: 1px solid #828790; }
.tm-form th, .tm-form td { padding: 0 2px; border: 1px solid #d0d0d0; overflow: hidden;
                           white-space: nowrap; font-weight: normal; text-align: left; }
.tm-form th { background: #f0f0f0; }
.tm-form table:focus { outline: 1px dotted #000; }
.tm-form .tm-copy { white-space: nowrap; }
.tm-form .tm-copied { white-space: nowrap; line-height: 13px; }
.tm-form [hidden] { display: none; }
`;
function installStyle() {
  if (document.querySelector("style[data-tintmeter]") || installStyle.done) return;
  installStyle.done = true;
  if (typeof CSSStyleSheet === "function" && "adoptedStyleSheets" in document) {
    try {
      const sheet = new CSSStyleSheet();
      sheet.replaceSync(formStyle);
      document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];
      return;
    } catch (e) {
      // an older browser: the style element below
    }
  }
  const style = document.createElement("style");
  style.dataset.tintmeter = "";
  style.textContent = formStyle;
  document.head.append(style);
}

// Builds the form into `root` and opens it on the core's FormCreate.
//   core          the module (core.js), its pictures made or being made
//   language, translations   the texts' language and the tables by source text
//   ids           prefix of the controls' ids (the page's tests find them by id)
//   texts         the face's own texts that are not the window's: {noExact, copied}
//   showAnswers   false: the grid's answer cells stay empty for the participant
//   closable      the close button and its access key C (a page ends its session; a study
//                 inside a host has no such button)
//   copyable      the copy command and its keys
//   copyText()    what the copy command puts on the clipboard; without it the run in the grid,
//                 one line ended as the window's copy ends it
//   repeats       a held key answers again as it repeats (the desktop's way); false: once
//   beforeInput() called before a key or click reaches the procedure (the face makes the test
//                 pictures there if it has not yet)
//   onClose()     the close button was pressed
//   onNextRun()   the next-run button was pressed: return true to take the press for the face
//                 itself instead of the procedure's next run
//   onAnswer(text, column, timeStamp)   a Y or N was filed in the grid, under column
//   onPicture(frameTime)   a picture was drawn (frameTime null), then reached the
//                 screen in the frame started at frameTime
//   onCopy()      the answers were copied
// Returns {root, language, exact(), answersLine(), close(), reopen(), destroy(), tr}: a face that
// opens the form again and again (a trial per run) closes it and reopens it where it is wanted,
// instead of building it anew, so that a new run is on screen as soon as a new picture would be.
function tintmeterForm(core, root, options) {
  installStyle();
  const opt = Object.assign({ ids: "", texts: {}, showAnswers: true, closable: true,
                              copyable: true, repeats: true }, options);
  const language = opt.language;
  const translations = opt.translations;
  const tr = (source) =>
    (language !== "ja" && translations[language] && translations[language][source]) || source;

  const id = (name) => opt.ids + name;
  const form = document.createElement("div");
  form.className = "tm-form";
  form.id = id("form");
  form.lang = language;
  form.hidden = true;
  form.innerHTML = `
    <span class="tm-label" data-part="instructions-y"></span>
    <span class="tm-label" data-part="instructions-n"></span>
    <div class="tm-display-box" data-part="display-box"><canvas data-part="display" role="img"
      width="${kSide}" height="${kSide}"></canvas></div>
    <p class="tm-no-exact" data-part="no-exact" hidden></p>
    <span class="tm-label" data-part="status" role="status"></span>
    <span class="tm-label" data-part="notice"></span>
    <button type="button" data-part="close"></button>
    <button type="button" data-part="start"></button>
    <table data-part="grid" tabindex="-1"></table>
    <button type="button" class="tm-copy" data-part="copy" tabindex="-1"></button>
    <span class="tm-copied" data-part="copied" role="status"></span>
    <button type="button" data-part="next" hidden></button>`;
  const part = (name) => form.querySelector(`[data-part="${name}"]`);
  for (const element of form.querySelectorAll("[data-part]")) element.id = id(element.dataset.part);
  const canvas = part("display"), start = part("start"), next = part("next"),
        close = part("close"), grid = part("grid"), status = part("status"), copy = part("copy"),
        copied = part("copied"), noExact = part("no-exact"), displayBox = part("display-box");
  close.hidden = !opt.closable;
  copy.hidden = !opt.copyable;
  root.append(form);

  let ended = false; // the participant ended the session: the form takes no more keys
  let exact = false;
  const pictures = [];
  const context = canvas.getContext("2d", { alpha: false, colorSpace: "srgb" });

  // --- What the procedure needs of its window (experiment/form_ops.h). ---
  const buttons = { [kStartButton]: start, [kNextRunButton]: next };
  const ops = {
    showPicture(slot, rgba, side) {
      let picture = pictures[slot];
      if (!picture || picture.data.buffer !== rgba.buffer) {
        picture = pictures[slot] = new ImageData(rgba, side, side, { colorSpace: "srgb" });
      }
      context.putImageData(picture, 0, 0);
      const counter = document.documentElement;
      counter.dataset.paints = String(Number(counter.dataset.paints || 0) + 1);
      // Drawn now; on screen in the frame that starts at the next animation frame's time.
      // Told to whoever opened the form for this picture, though it may be reopened for
      // another before the frame.
      const onPicture = opt.onPicture;
      if (onPicture) {
        onPicture(null);
        requestAnimationFrame((frameTime) => onPicture(frameTime));
      }
    },
    setCaption(control, text) {
      if (control === kStatusLabel) status.textContent = tr(text);
      else setButtonCaption(buttons[control], tr(text));
    },
    setVisible(control, visible) {
      buttons[control].hidden = !visible;
    },
    setActiveControl(control) {
      focusInView(buttons[control]);
    },
    setCell(column, row, text) {
      if (row === 1 && column > 0 && text && opt.onAnswer) opt.onAnswer(text, column, keyTime);
      if (row === 1 && column > 0 && !opt.showAnswers) return;
      grid.rows[row].cells[column].textContent = tr(text);
    },
  };

  // A control given the focus is scrolled into view where the viewport is smaller than the
  // form, as the window's scroll box does; so is the status beside it.
  function focusInView(control) {
    control.focus({ preventScroll: true });
    for (const element of [control, status]) {
      const r = element.getBoundingClientRect();
      if (r.top < 0 || r.left < 0 || r.bottom > innerHeight || r.right > innerWidth) {
        element.scrollIntoView({ block: "nearest", inline: "nearest" });
      }
    }
  }

  // A caption with an access key marked by "&" shows that letter underlined; "&&" is an "&".
  function setButtonCaption(button, caption) {
    button.textContent = "";
    button.dataset.accessKey = "";
    for (let i = 0; i < caption.length; ++i) {
      if (caption[i] === "&" && i + 1 < caption.length) {
        ++i;
        if (caption[i] !== "&" && !button.dataset.accessKey) {
          button.dataset.accessKey = caption[i].toLowerCase();
          const u = document.createElement("u");
          u.textContent = caption[i];
          button.append(u);
          continue;
        }
      }
      button.append(caption[i]);
    }
    button.setAttribute("aria-label", button.textContent);
  }

  // --- Layout from the window description. ---
  const field = { caption: 0, left: 1, top: 2, width: 3, height: 4, visible: 5, tab: 6 };
  const described = (name, what) => core.ccall("tm_control", "string", ["string", "number"],
                                               [name, field[what]]);
  const number = (name, what) => Number(described(name, what));
  const windowField = (n) => core.ccall("tm_window", "string", ["number"], [n]);
  const placed = [
    ["Label15", part("instructions-y"), "label"], ["Label16", part("instructions-n"), "label"],
    ["Label14", status, "label"], ["Label17", part("notice"), "label"],
    ["BitBtn1", close, "box"], ["BitBtn2", start, "box"], ["BitBtn3", next, "box"],
    ["StringGrid1", grid, "box"],
  ];
  const display = { left: number("ImageV", "left"), top: number("ImageV", "top"),
                    width: number("ImageV", "width"), height: number("ImageV", "height") };

  // The display's box is the stimulus's own size in layout pixels, rounded up; every control
  // reaching below it moves up by what it shrank, as the desktop window lays itself out.
  function layOut() {
    const ratio = window.devicePixelRatio || 1;
    const box = Math.ceil(kSide / ratio - 1e-9);
    const shift = display.height - box;
    const bottom = display.top + display.height;
    const at = (element, left, top) => {
      element.style.left = left + "px";
      element.style.top = top + "px";
    };
    at(displayBox, display.left, display.top);
    displayBox.style.width = displayBox.style.height = box + "px";
    at(noExact, display.left, display.top);
    noExact.style.width = display.width - shift + "px";
    for (const [name, element, kind] of placed) {
      const top = number(name, "top"), height = number(name, "height");
      at(element, number(name, "left"), top + height > bottom ? top - shift : top);
      if (kind === "box") {
        element.style.width = number(name, "width") + "px";
        element.style.height = height + "px";
      }
    }
    const gridLeft = number("StringGrid1", "left") + number("StringGrid1", "width") + 8;
    at(copy, gridLeft, number("StringGrid1", "top") - shift);
    at(copied, gridLeft, number("StringGrid1", "top") - shift + 30);
    const [width, height] = windowField(8).split(",").map(Number);
    form.style.width = width + "px";
    form.style.height = height - shift + "px";
    sizeCanvas(ratio);
  }

  // --- One canvas pixel to one device pixel. ---
  // The canvas's CSS size is 857 / devicePixelRatio; where the browser's layout rounding makes
  // that a device pixel more or less, the CSS size is nudged until the browser reports exactly
  // 857 x 857 device pixels. Where it never does, nothing is shown rather than a resampled
  // picture.
  let cssSide = 0, tries = 0;
  function sizeCanvas(ratio) {
    cssSide = kSide / ratio;
    tries = 0;
    applyCanvasSize();
  }
  function applyCanvasSize() {
    canvas.style.width = canvas.style.height = cssSide + "px";
  }
  // Nothing between the canvas's pixels and the screen may change them: the context must be
  // sRGB, as the pictures are, and no transform or filter may act on the canvas or around it.
  function untouched() {
    const attributes = context.getContextAttributes ? context.getContextAttributes() : {};
    if (attributes.colorSpace && attributes.colorSpace !== "srgb") return false;
    for (let element = canvas; element && element !== document; element = element.parentNode) {
      const style = getComputedStyle(element);
      if (style.transform !== "none" || style.filter !== "none" ||
          (style.zoom && style.zoom !== "1" && style.zoom !== "normal")) {
        return false;
      }
    }
    return true;
  }
  function setExact(yes) {
    exact = yes && untouched();
    noExact.hidden = exact;
    displayBox.style.visibility = exact ? "visible" : "hidden";
  }
  const observer = typeof ResizeObserver === "function" ? new ResizeObserver((entries) => {
    const entry = entries[entries.length - 1];
    const ratio = window.devicePixelRatio || 1;
    let width, height;
    if (entry.devicePixelContentBoxSize) {
      width = entry.devicePixelContentBoxSize[0].inlineSize;
      height = entry.devicePixelContentBoxSize[0].blockSize;
    } else {
      // Without the device-pixel box the size is only known in layout pixels; it counts as
      // exact only where it comes out a whole number of device pixels.
      const size = entry.contentBoxSize ? entry.contentBoxSize[0] : entry.contentRect;
      width = (size.inlineSize !== undefined ? size.inlineSize : size.width) * ratio;
      height = (size.blockSize !== undefined ? size.blockSize : size.height) * ratio;
      if (Math.abs(width - kSide) > 1e-6 || Math.abs(height - kSide) > 1e-6) width = -1;
    }
    if (width === kSide && height === kSide || (width > 0 && Math.abs(width - kSide) < 1e-6 &&
                                                Math.abs(height - kSide) < 1e-6)) {
      setExact(true);
      return;
    }
    if (width > 0 && tries < 8) {
      ++tries;
      // Half the device pixels missing (or too many), in layout pixels: enough to cross the
      // browser's rounding, never a whole pixel past it.
      const off = Math.abs(kSide - width) > Math.abs(kSide - height) ? width : height;
      cssSide += (kSide - off) / (2 * ratio);
      applyCanvasSize();
      return;
    }
    setExact(false);
  }) : null;

  let ratioQuery = null;
  const onRatioChange = () => {
    layOut();
    observeRatio();
  };
  function observeRatio() {
    // A change of devicePixelRatio (browser zoom, another screen) lays the form out anew.
    ratioQuery = matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
    ratioQuery.addEventListener("change", onRatioChange, { once: true });
  }

  // --- The grid: a table of the description's columns and rows, headers as headers. ---
  function buildGrid() {
    const widths = windowField(5).split(",").map(Number);
    const rowHeight = Number(windowField(6));
    grid.setAttribute("aria-label", tr(windowField(2)));
    const colgroup = document.createElement("colgroup");
    for (const w of widths) {
      const col = document.createElement("col");
      col.style.width = w + 1 + "px";
      colgroup.append(col);
    }
    grid.append(colgroup);
    for (let row = 0; row < 2; ++row) {
      const line = grid.insertRow();
      line.style.height = rowHeight + 1 + "px";
      for (let column = 0; column < widths.length; ++column) {
        const header = row === 0 || column === 0;
        const cell = document.createElement(header ? "th" : "td");
        if (header && !(row === 0 && column === 0)) cell.scope = row === 0 ? "col" : "row";
        line.append(cell);
      }
    }
  }

  // --- Keys, as the desktop window takes them. ---
  // Tab order of the description: close, start, (reset, never shown), grid, next run.
  const tabOrder = () => [close, start, grid, next].filter((c) => !c.hidden);
  function moveFocus(forward) {
    const order = tabOrder();
    const at = order.indexOf(document.activeElement);
    const to = at < 0 ? 0 : (at + (forward ? 1 : order.length - 1)) % order.length;
    focusInView(order[to]);
  }
  const answersLine = () => core.ccall("tm_answers_line", "string", [], []);
  // Copying says so beside the command, for a moment: the clipboard itself shows nothing.
  let copiedTimer = 0;
  function onCopy(event) {
    if (!opt.copyable || !form.isConnected) return;
    event.clipboardData.setData("text/plain", opt.copyText ? opt.copyText() : answersLine() + "\n");
    event.preventDefault();
    copied.textContent = tr(opt.texts.copied || "");
    clearTimeout(copiedTimer);
    copiedTimer = setTimeout(() => { copied.textContent = ""; }, 4000);
    if (opt.onCopy) opt.onCopy();
  }
  function copyAnswers() {
    document.execCommand("copy");
  }
  // The character a key types, as the desktop's key preview receives it. With an input method
  // on, the key only says "Process": the physical key stands in for the letter, so Y and N
  // answer and C closes whatever the method would have made of them.
  function typed(event) {
    const physical = { KeyY: "y", KeyN: "n", KeyC: "c" }[event.code];
    if (event.key === "Process" || event.keyCode === 229 || event.isComposing) {
      return physical ? (event.shiftKey ? physical.toUpperCase() : physical) : "";
    }
    // Alt with a letter is an access key by the key's place (macOS's Option turns C into ç).
    if (event.altKey && physical) return physical;
    if (event.key === "Enter") return "\r";
    if (event.key.length === 1 || (event.key.length === 2 && event.key.codePointAt(0) > 0xffff)) {
      return event.key;
    }
    return "";
  }
  let keyTime = 0; // the event time of the key being handled, for onAnswer
  let spaceOn = null; // the button a held Space will click when it is let go
  function onKeyDown(event) {
    if (form.hidden) return;
    if (opt.beforeInput) opt.beforeInput();
    if (ended) {
      // After C the form takes no key, but the grid stays readable and its line copyable.
      if (!((event.ctrlKey || event.metaKey) && !event.altKey &&
            (event.code === "KeyC" || event.key === "c" || event.key === "Insert"))) {
        event.preventDefault();
        return;
      }
    }
    const plain = !event.ctrlKey && !event.altKey && !event.metaKey;
    // The platform's copy keys, as the window takes them: Ctrl+C (⌘C) and Ctrl+Insert.
    if ((event.ctrlKey || event.metaKey) && !event.altKey &&
        (event.code === "KeyC" || event.key === "Insert")) {
      event.preventDefault();
      if (opt.copyable) copyAnswers(); // no answer, no close
      return;
    }
    if (event.ctrlKey || event.metaKey) return; // the browser's own shortcuts stay its own
    const text = typed(event);
    // What the window answers is the form's alone (a browser would otherwise scroll on Space or
    // start a find on a typed letter); other keys, F11 for the full screen among them, stay the
    // browser's.
    const navigation = ["Tab", "Enter", " ", "ArrowRight", "ArrowDown", "ArrowLeft", "ArrowUp",
                        "Escape"];
    if (text || navigation.includes(event.key)) event.preventDefault();
    if (event.repeat && !opt.repeats) return;
    // Access keys first, with or without Alt: a visible button whose caption marks the letter.
    if (text.length === 1) {
      const hit = [close, start, next].find((b) => !b.hidden && b.dataset.accessKey &&
                                                   b.dataset.accessKey === text.toLowerCase());
      if (hit) {
        hit.click();
        return;
      }
    }
    // Then the key preview, whichever control has the focus; a letter with Alt is no text.
    if (!event.altKey) {
      keyTime = event.timeStamp;
      for (const unit of text) core._tm_key_press(unit.charCodeAt(0));
    }
    if (ended || !form.isConnected) return;
    // Then the focused control: dialog navigation and the buttons' own keys.
    const focused = document.activeElement;
    const onButton = focused && focused.tagName === "BUTTON" && !focused.hidden &&
                     form.contains(focused);
    switch (event.key) {
      case "Tab":
        if (!event.ctrlKey && !event.altKey) moveFocus(!event.shiftKey);
        break;
      case "ArrowRight": case "ArrowDown":
        if (onButton && plain && !event.shiftKey) moveFocus(true);
        break;
      case "ArrowLeft": case "ArrowUp":
        if (onButton && plain && !event.shiftKey) moveFocus(false);
        break;
      case "Enter":
        if (onButton && plain && !event.shiftKey) focused.click();
        break;
      case " ":
        if (onButton && plain && !event.repeat) spaceOn = focused;
        break;
      default:
        break;
    }
  }
  function onKeyUp(event) {
    if (form.hidden || ended) return;
    if (event.key === " ") {
      event.preventDefault();
      const button = spaceOn;
      spaceOn = null;
      if (button && button === document.activeElement && !button.hidden) button.click();
    }
  }
  const onComposition = (event) => event.preventDefault();
  function listen(on) {
    const change = on ? "addEventListener" : "removeEventListener";
    window[change]("keydown", onKeyDown, true);
    window[change]("keyup", onKeyUp, true);
    window[change]("compositionstart", onComposition, true);
    document[change]("copy", onCopy);
  }
  // The buttons take no characters of their own: a browser would click a focused button on
  // Enter or Space by itself, twice with the handling above.
  for (const button of [close, start, next, copy]) {
    button.addEventListener("keypress", (event) => event.preventDefault());
  }

  start.addEventListener("click", () => {
    if (opt.beforeInput) opt.beforeInput();
    if (!ended) core._tm_click(2);
  });
  next.addEventListener("click", () => {
    if (ended) return;
    if (opt.beforeInput) opt.beforeInput();
    if (opt.onNextRun && opt.onNextRun()) return;
    core._tm_click(3);
  });
  close.addEventListener("click", () => {
    if (ended || !opt.closable) return;
    ended = true;
    // Nothing of the form answers any more, but the grid can still be read and its line
    // copied: the session is over, not its answers.
    for (const button of [close, start, next]) button.disabled = true;
    document.activeElement && document.activeElement.blur && document.activeElement.blur();
    if (opt.onClose) opt.onClose();
  });
  copy.addEventListener("click", copyAnswers);
  // Copying is no step of the procedure, and as the window's menu command it takes no focus: the
  // button with it keeps Enter and Space.
  copy.addEventListener("mousedown", (event) => event.preventDefault());
  // A mouse press focuses what it presses, as in the window, whatever the platform's habit.
  for (const control of [start, next, close, grid]) {
    control.addEventListener("mousedown", () => control.focus({ preventScroll: true }));
  }

  // --- Opening: texts, grid, layout, then the procedure's FormCreate. ---
  function setCaptions() {
    setButtonCaption(close, tr(described("BitBtn1", "caption")));
    setButtonCaption(start, tr(described("BitBtn2", "caption")));
    setButtonCaption(next, tr(described("BitBtn3", "caption")));
  }
  function open() {
    listen(true);
    form.hidden = false;
    core.page.form = ops;
    const seed = new Uint32Array(1);
    crypto.getRandomValues(seed);
    core._tm_create(seed[0]);
  }
  function closeForm() {
    listen(false);
    clearTimeout(copiedTimer);
    if (core.page.form === ops) core.page.form = null;
    form.remove();
  }
  form.style.fontFamily = windowField(3).split(",").map((f) => `"${f}"`).join(", ") +
                          ", sans-serif";
  form.style.fontSize = windowField(4) + "px";
  canvas.setAttribute("aria-label", tr(windowField(1)));
  part("instructions-y").textContent = tr(described("Label15", "caption"));
  part("instructions-n").textContent = tr(described("Label16", "caption"));
  part("notice").textContent = tr(described("Label17", "caption"));
  noExact.textContent = tr(opt.texts.noExact || "");
  setCaptions();
  setButtonCaption(copy, tr(windowField(9)));
  buildGrid();
  layOut();
  observeRatio();
  if (observer) {
    try {
      observer.observe(canvas, { box: "device-pixel-content-box" });
    } catch (e) {
      observer.observe(canvas);
    }
  }
  open();

  return {
    root: form,
    language,
    tr,
    exact: () => exact,
    ended: () => ended,
    answersLine,
    // Out of the page and deaf to keys, kept for reopen().
    close: closeForm,
    // Into `root` again as it was first opened, with `options` (the callbacks of the face's
    // new run) replacing those given before, and the procedure started anew. The canvas, its
    // pictures and the layout's nudges stay.
    reopen(into, options) {
      closeForm();
      Object.assign(opt, options);
      ended = false;
      spaceOn = null;
      tries = 0;
      for (const button of [close, start, next]) button.disabled = false;
      next.hidden = true;
      setCaptions();
      for (const cell of grid.rows[1].cells) cell.textContent = "";
      copied.textContent = "";
      into.append(form);
      open();
    },
    // The form is gone: every listener it set outside itself is taken back.
    destroy() {
      closeForm();
      if (ratioQuery) ratioQuery.removeEventListener("change", onRatioChange);
      if (observer) observer.disconnect();
    },
  };
}
