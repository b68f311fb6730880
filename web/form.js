// The window's form in a browser, for every face that shows the experiment (the page and the
// jsPsych plugin). What the form is comes from the window description the core printed when the
// face was built (tintmeterWindow: its controls, captions, grid and tab stops); where each control
// stands at the browser's scale, and what each key does, the core decides (tm_layout, tm_key), as
// it runs the procedure. What is left here is the browser's own: the elements, the canvas drawn
// one canvas pixel to one device pixel, and the events.
//
// Assembled into one script with core.js and a face's own script by web/make_face.py; nothing
// here is global beyond tintmeterForm.

// The form's style, scoped to its root's class so that it touches nothing of a host page's. A
// constructed sheet where the browser has them: a host whose policy allows no inline style
// still gets it.
const formStyle = `
.tm-form { position: relative; overflow: hidden; background: #f0f0f0; color: #000;
           text-align: left; line-height: normal; }
.tm-form > * { position: absolute; box-sizing: border-box; margin: 0; }
.tm-form .tm-label { white-space: pre; line-height: 13px; }
/* The stimulus: its canvas pixels drawn onto exactly as many device pixels. Nothing may scale,
   filter or blend it. */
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
/* A host's trial: the viewport its own, larger type. */
.tm-form.tm-host { position: fixed; inset: 0; overflow: auto; z-index: 1; }
.tm-form.tm-host .tm-label, .tm-form.tm-host .tm-prompt { line-height: 22px; }
.tm-form.tm-host .tm-prompt { white-space: normal; text-align: center; }
.tm-form.tm-host th, .tm-form.tm-host td { padding: 0; text-align: center; font-size: 13px; }
.tm-form.tm-host .tm-touch { font-size: 28px; font-weight: bold; touch-action: manipulation; }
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

// A key that ended a face's trial is that trial's: the next trial, which the host starts while
// the key's event is still on its way (jsPsych starts it in the same task), must not take it too,
// nor its repeats while it is held, nor its release. Kept from every listener after this one
// until the key is let go.
function keepFromWhatFollows(event) {
  event.stopImmediatePropagation();
  const code = event.code || event.key;
  if (event.type === "keyup") return;
  const keep = (later) => {
    if ((later.code || later.key) !== code) return;
    later.stopImmediatePropagation();
    later.preventDefault();
    if (later.type === "keyup") {
      for (const type of ["keydown", "keypress", "keyup"]) {
        window.removeEventListener(type, keep, true);
      }
    }
  };
  for (const type of ["keydown", "keypress", "keyup"]) window.addEventListener(type, keep, true);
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
//   host          laid out as a trial of a host's study (window/host_layout.h) rather than as the
//                 window: the viewport's own, the picture with the least around it
//   prompt        in a host's trial, the line over the picture (null: the window's instructions)
//   touch         in a host's trial, on-screen Y and N
//   nextCaption   the next-run button's caption instead of the window's (a host's "Next")
//   onLayout(layout)   a host's trial was laid out anew (tm_host_layout's answer)
// Returns {root, language, exact(), answersLine(), close(), reopen(), destroy(), tr}: a face that
// opens the form again and again (a trial per run) closes it and reopens it where it is wanted,
// instead of building it anew, so that a new run is on screen as soon as a new picture would be.
function tintmeterForm(core, root, options) {
  installStyle();
  const opt = Object.assign({ ids: "", texts: {}, showAnswers: true, closable: true,
                              copyable: true, repeats: true, host: false, prompt: null,
                              touch: false }, options);
  const language = opt.language;
  const translations = opt.translations;
  const tr = tintmeterTranslator(translations, language);
  const described = tintmeterWindow;
  let side = described.pictureSide; // the picture's as shown: less where the host reduces it
  const shape = described.grid;

  // Each control anyone can see becomes an element, in the description's order, which is the
  // window's stacking order. A control the faces address by its part in the experiment is known
  // by that part's name; the others by their own.
  const partOf = {};
  for (const [part, row] of Object.entries(described.roles)) partOf[row] = part;
  const id = (name) => opt.ids + name;
  const form = document.createElement("div");
  form.className = "tm-form";
  form.id = id("form");
  form.lang = language;
  form.hidden = true;
  const elements = new Map(); // row -> element
  const part = (name) => elements.get(described.roles[name]);
  const ownElement = (tag, name, className) => {
    const element = document.createElement(tag);
    element.id = id(name);
    if (className) element.className = className;
    return element;
  };
  let canvas = null, displayBox = null, grid = null;
  const noExact = ownElement("p", "no-exact", "tm-no-exact");
  noExact.hidden = true;
  const copy = ownElement("button", "copy", "tm-copy");
  copy.type = "button";
  copy.tabIndex = -1;
  copy.hidden = !opt.copyable;
  const copied = ownElement("span", "copied", "tm-copied");
  copied.setAttribute("role", "status");
  // A host's trial says its prompt over the picture, and may answer by touch.
  const prompt = ownElement("p", "prompt", "tm-prompt");
  const touchButton = (letter) => {
    const button = ownElement("button", letter.toLowerCase(), "tm-touch");
    button.type = "button";
    button.tabIndex = -1;
    button.textContent = letter;
    return button;
  };
  const yes = touchButton("Y"), no = touchButton("N");
  const isButton = (control) => ["Button", "BitBtn", "CloseBitBtn"].includes(control.kind);

  // The host's trial shows only what a run needs: the picture, the status, the start and
  // next-run buttons and, where the host shows them, the answers.
  const inHost = new Set(["display", "status", "start", "next", "grid"]);
  described.controls.forEach((control, row) => {
    if (!control.seen) return;
    if (opt.host && !inHost.has(partOf[row])) return;
    const name = partOf[row] || control.name;
    let element;
    switch (control.kind) {
      case "Image":
        canvas = ownElement("canvas", name);
        canvas.width = canvas.height = side;
        canvas.setAttribute("role", "img");
        canvas.setAttribute("aria-label", tr(described.displayName));
        element = displayBox = ownElement("div", name + "-box", "tm-display-box");
        displayBox.append(canvas);
        break;
      case "Label":
        element = ownElement("span", name, "tm-label");
        element.textContent = tr(control.caption);
        if (row === described.roles.status) element.setAttribute("role", "status");
        break;
      case "StringGrid":
        element = grid = ownElement("table", name);
        grid.tabIndex = -1;
        buildGrid();
        break;
      default:
        element = ownElement("button", name);
        element.type = "button";
        setButtonCaption(element, tr(control.caption));
        break;
    }
    element.hidden = !control.visible;
    elements.set(row, element);
    form.append(element);
    if (element === displayBox) form.append(noExact);
    if (element === grid && !opt.host) form.append(copy, copied);
  });
  if (opt.host) {
    form.classList.add("tm-host");
    prompt.textContent = opt.prompt !== null && opt.prompt !== undefined ? opt.prompt
      : described.instructions.map(tr).join(" ");
    form.prepend(prompt);
    yes.hidden = no.hidden = !opt.touch;
    form.append(yes, no);
  }
  const buttons = [...elements].filter(([row]) => isButton(described.controls[row]))
    .map(([, element]) => element);
  // A host's trial has no close button at all.
  const close = part("close") || ownElement("button", "close"), next = part("next");
  close.hidden = !opt.closable;
  const rowOf = (element) => {
    for (const [row, candidate] of elements) if (candidate === element) return row;
    return -1;
  };
  root.append(form);

  let ended = false; // the participant ended the session: the form takes no more keys
  let exact = false;
  const pictures = [];
  const context = canvas.getContext("2d", { alpha: false, colorSpace: "srgb" });

  // --- What the procedure needs of its window (experiment/form_ops.h), by row. ---
  const ops = {
    showPicture(slot, rgba, pictureSide) {
      let picture = pictures[slot];
      if (!picture || picture.data.buffer !== rgba.buffer || picture.width !== pictureSide) {
        picture = pictures[slot] = new ImageData(rgba, pictureSide, pictureSide,
                                                 { colorSpace: "srgb" });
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
    setCaption(row, text) {
      const element = elements.get(row);
      if (!element) return;
      if (element === next && opt.nextCaption) text = opt.nextCaption;
      if (element.tagName === "BUTTON") setButtonCaption(element, tr(text));
      else element.textContent = tr(text);
    },
    setVisible(row, visible) {
      elements.get(row).hidden = !visible;
    },
    setActiveControl(row) {
      focusInView(elements.get(row));
    },
    setCell(column, row, text) {
      const answer = row === shape.responseRow && column >= shape.fixedColumns;
      if (answer && text && opt.onAnswer) opt.onAnswer(text, column, keyTime);
      if (answer && !opt.showAnswers) return;
      grid.rows[row].cells[column].textContent = tr(text);
    },
  };

  // A control given the focus is scrolled into view where the viewport is smaller than the
  // form, as the window's scroll box does; so is the status beside it.
  function focusInView(control) {
    control.focus({ preventScroll: true });
    for (const element of [control, part("status")]) {
      const r = element.getBoundingClientRect();
      if (r.top < 0 || r.left < 0 || r.bottom > innerHeight || r.right > innerWidth) {
        element.scrollIntoView({ block: "nearest", inline: "nearest" });
      }
    }
  }

  // A caption with an access key marked by "&" shows that letter underlined; "&&" is an "&".
  function setButtonCaption(button, caption) {
    button.textContent = "";
    let marked = false;
    for (let i = 0; i < caption.length; ++i) {
      if (caption[i] === "&" && i + 1 < caption.length) {
        ++i;
        if (caption[i] !== "&" && !marked) {
          marked = true;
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

  // --- Placed where the core's layout puts each control at this scale. ---
  const place = (element, [left, top, width, height], sized) => {
    element.style.left = left + "px";
    element.style.top = top + "px";
    if (sized) {
      element.style.width = width + "px";
      element.style.height = height + "px";
    }
  };
  let hostLayout = null;
  function layOut() {
    const ratio = window.devicePixelRatio || 1;
    if (opt.host) {
      layOutForHost(ratio);
      return;
    }
    const layout = JSON.parse(core.ccall("tm_layout", "string", ["number"], [ratio]));
    for (const [row, element] of elements) {
      place(element, layout.controls[row], described.controls[row].kind !== "Label");
    }
    const display = layout.controls[described.roles.display];
    place(noExact, display, false);
    noExact.style.width = display[2] + "px";
    place(copy, layout.copyCommand, false);
    place(copied, layout.copyNote, false);
    form.style.width = layout.client[0] + "px";
    form.style.height = layout.client[1] + "px";
    sizeCanvas(ratio);
  }

  // The host's layout fills the viewport; the prompt takes as many lines as its text needs
  // there, which only the browser can measure, so the core is asked again with that count.
  function layOutForHost(ratio) {
    const viewport = document.documentElement;
    let lines = prompt.textContent ? 1 : 0;
    const ask = (pictureSide) => JSON.parse(core.ccall("tm_host_layout", "string",
      ["number", "number", "number", "number", "number", "number", "number"],
      [ratio, viewport.clientWidth, viewport.clientHeight, lines, opt.showAnswers ? 1 : 0,
       opt.touch ? 1 : 0, pictureSide]));
    // The layout for a picture box of `pictureSide`, the prompt given the lines it takes there.
    const fitted = (pictureSide) => {
      let made = null;
      for (let pass = 0; pass < 3; ++pass) {
        made = ask(pictureSide);
        if (!lines) break;
        place(prompt, made.prompt, true);
        prompt.style.height = "auto";
        const needed = Math.max(1, Math.round(prompt.scrollHeight / described.host.lineHeight));
        prompt.style.height = made.prompt[3] + "px";
        if (needed === lines) break;
        lines = needed;
      }
      return made;
    };
    let layout = fitted(side);
    // Where the picture does not fit, the form is laid out around the largest box that does, so
    // that what stands in the picture's place, and every control, is in view.
    if (!layout.fits) {
      let low = 1, high = side;
      while (low < high) {
        const mid = Math.ceil((low + high) / 2);
        if (ask(mid).fits) low = mid;
        else high = mid - 1;
      }
      const around = fitted(low);
      if (around.fits) layout = Object.assign(around, { fits: false });
      else fitted(side);
    }
    prompt.hidden = !lines;
    place(displayBox, layout.display, true);
    place(noExact, layout.display, false);
    noExact.style.width = layout.display[2] + "px";
    place(part("status"), layout.status, true);
    place(part("start"), layout.button, true);
    place(next, layout.button, true);
    grid.hidden = !opt.showAnswers;
    place(grid, layout.grid, true);
    for (const col of grid.querySelectorAll("col")) col.style.width = layout.cellWidth + "px";
    for (const line of grid.rows) line.style.height = described.host.lineHeight + "px";
    place(yes, layout.yes, true);
    place(no, layout.no, true);
    form.style.width = form.style.height = "";
    hostLayout = layout;
    sizeCanvas(ratio);
    if (opt.onLayout) opt.onLayout(layout);
  }

  // --- One canvas pixel to one device pixel. ---
  // The canvas's CSS size is its side / devicePixelRatio; where the browser's layout rounding
  // makes that a device pixel more or less, the CSS size is nudged until the browser reports
  // exactly side x side device pixels. Where it never does, nothing is shown rather than a
  // resampled picture.
  let cssSide = 0, tries = 0, gaveUpAt = null;
  function sizeCanvas(ratio) {
    cssSide = side / ratio;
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
  let withheld = null; // what the face says in the picture's place instead, where it says so
  let measured = false; // the canvas found one canvas pixel to one device pixel
  function setExact(shownExactly) {
    measured = shownExactly;
    showOrWithhold();
  }
  function showOrWithhold() {
    exact = measured && untouched();
    const shown = exact && withheld === null;
    noExact.hidden = shown;
    if (withheld !== null) noExact.textContent = withheld;
    else noExact.textContent = tr(opt.texts.noExact || "");
    displayBox.style.visibility = shown ? "visible" : "hidden";
    // No picture, no answer: a Y or N then files nothing.
    core._tm_picture_on_screen(shown ? 1 : 0);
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
      if (Math.abs(width - side) > 1e-6 || Math.abs(height - side) > 1e-6) width = -1;
    }
    if (width === side && height === side || (width > 0 && Math.abs(width - side) < 1e-6 &&
                                              Math.abs(height - side) < 1e-6)) {
      setExact(true);
      return;
    }
    // Given up on at one size, tried again from the start at another: whatever changed the
    // canvas's size (a page zoom undone, a resize) may have made one to one possible again.
    if (width > 0 && tries >= 8 && width !== gaveUpAt) {
      gaveUpAt = width;
      cssSide = side / ratio;
      tries = 0;
      applyCanvasSize();
      return;
    }
    if (width > 0 && tries < 8) {
      ++tries;
      // Half the device pixels missing (or too many), in layout pixels: enough to cross the
      // browser's rounding, never a whole pixel past it.
      const off = Math.abs(side - width) > Math.abs(side - height) ? width : height;
      cssSide += (side - off) / (2 * ratio);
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
    grid.setAttribute("aria-label", tr(described.gridName));
    const colgroup = document.createElement("colgroup");
    for (const w of shape.columnWidths) {
      const col = document.createElement("col");
      col.style.width = w + shape.lineWidth + "px";
      colgroup.append(col);
    }
    grid.append(colgroup);
    for (let row = 0; row < shape.rows; ++row) {
      const line = grid.insertRow();
      line.style.height = shape.rowHeight + shape.lineWidth + "px";
      for (let column = 0; column < shape.columnWidths.length; ++column) {
        const headerRow = row < shape.fixedRows, headerColumn = column < shape.fixedColumns;
        const cell = document.createElement(headerRow || headerColumn ? "th" : "td");
        if (headerRow !== headerColumn) cell.scope = headerRow ? "col" : "row";
        line.append(cell);
      }
    }
  }

  // --- Keys: the core decides (window/keys.h); the browser's event is only translated. ---
  const answersLine = () => core.ccall("tm_answers_line", "string", [], []);
  // Copying says so beside the command, for a moment: the clipboard itself shows nothing.
  let copiedTimer = 0;
  function onCopy(event) {
    if (!opt.copyable || !form.isConnected) return;
    event.clipboardData.setData("text/plain", core.ccall("tm_copied_text", "string", [], []));
    event.preventDefault();
    copied.textContent = tr(opt.texts.copied || "");
    clearTimeout(copiedTimer);
    copiedTimer = setTimeout(() => { copied.textContent = ""; }, 4000);
    if (opt.onCopy) opt.onCopy();
  }
  function copyAnswers() {
    document.execCommand("copy");
  }
  let keyTime = 0; // the event time of the key being handled, for onAnswer
  let spaceOn = null; // the button a held Space will click when it is let go
  let handedOn = false; // the face took the next-run button's press: its trial is over
  function onKeyDown(event) {
    if (form.hidden) return;
    if (opt.beforeInput) opt.beforeInput();
    keyTime = event.timeStamp;
    handedOn = false;
    const decision = tintmeterKey(core, event, rowOf(document.activeElement));
    // What the window takes or a control of its own would, the browser must not act on too (it
    // would scroll on Space or an arrow, start a find on a letter); its own keys stay its own.
    if (decision.fate !== "ToPlatform") event.preventDefault();
    if (decision.copy && opt.copyable) copyAnswers();
    if (!form.isConnected) return;
    if (decision.click >= 0) elements.get(decision.click).click();
    if (decision.focus >= 0) focusInView(elements.get(decision.focus));
    if (decision.release >= 0) spaceOn = elements.get(decision.release);
    if (handedOn) keepFromWhatFollows(event);
  }
  function onKeyUp(event) {
    if (form.hidden || ended) return;
    if (event.key === " ") {
      event.preventDefault();
      const button = spaceOn;
      spaceOn = null;
      handedOn = false;
      if (button && button === document.activeElement && !button.hidden) button.click();
      if (handedOn) keepFromWhatFollows(event);
    }
  }
  const onComposition = (event) => event.preventDefault();
  function listen(on) {
    const change = on ? "addEventListener" : "removeEventListener";
    window[change]("keydown", onKeyDown, true);
    window[change]("keyup", onKeyUp, true);
    window[change]("compositionstart", onComposition, true);
    window[change]("resize", onResize);
    document[change]("copy", onCopy);
  }
  // The buttons take no characters of their own: a browser would click a focused button on
  // Enter or Space by itself, twice with the handling above.
  for (const button of [...buttons, copy]) {
    button.addEventListener("keypress", (event) => event.preventDefault());
  }

  // A click runs the button's handler in the core; the close button ends the session here.
  for (const [row, element] of elements) {
    if (element === close) continue;
    if (!buttons.includes(element)) continue;
    element.addEventListener("click", () => {
      if (ended) return;
      if (opt.beforeInput) opt.beforeInput();
      if (element === next && opt.onNextRun && opt.onNextRun()) {
        handedOn = true;
        return;
      }
      core._tm_click(row);
    });
  }
  close.addEventListener("click", () => {
    if (ended || !opt.closable) return;
    ended = true;
    core._tm_end_session();
    // Nothing of the form answers any more, but the grid can still be read and its line
    // copied: the session is over, not its answers.
    for (const button of buttons) button.disabled = true;
    document.activeElement && document.activeElement.blur && document.activeElement.blur();
    if (opt.onClose) opt.onClose();
  });
  copy.addEventListener("click", copyAnswers);
  // Copying is no step of the procedure, and as the window's menu command it takes no focus: the
  // button with it keeps Enter and Space.
  copy.addEventListener("mousedown", (event) => event.preventDefault());
  // A mouse press focuses what it presses, as in the window, whatever the platform's habit.
  for (const control of [...buttons, grid]) {
    control.addEventListener("mousedown", () => control.focus({ preventScroll: true }));
  }

  // Touch answers go the way a typed Y or N goes. A touch makes one click; the press itself
  // takes no focus, so Enter and Space stay with the button that has it.
  for (const [button, letter] of [[yes, "y"], [no, "n"]]) {
    button.addEventListener("mousedown", (event) => event.preventDefault());
    button.addEventListener("click", (event) => {
      if (form.hidden || ended) return;
      if (opt.beforeInput) opt.beforeInput();
      keyTime = event.timeStamp;
      tintmeterKey(core, { key: letter, code: `Key${letter.toUpperCase()}` },
                   rowOf(document.activeElement));
    });
  }

  // A host's trial follows its viewport: full screen left or entered again, a window resized;
  // the focused control stays in view and keeps the keys.
  const onResize = () => {
    if (!opt.host || form.hidden) return;
    layOut();
    const focused = document.activeElement;
    if (focused && focused !== document.body && form.contains(focused)) focusInView(focused);
    else if (!next.hidden) focusInView(next);
    else focusInView(part("start"));
  };

  // --- Opening: texts, grid, layout, then the procedure's FormCreate. ---
  function setCaptions() {
    for (const [row, element] of elements) {
      if (buttons.includes(element)) setButtonCaption(element, tr(described.controls[row].caption));
      if (element === next && opt.nextCaption) setButtonCaption(next, tr(opt.nextCaption));
    }
  }
  function open() {
    listen(true);
    form.hidden = false;
    // The prompt's lines can only be counted once the form is on show.
    if (opt.host) layOut();
    core.page.form = ops;
    core._tm_face(opt.closable ? 1 : 0, opt.repeats ? 1 : 0, opt.host ? 1 : 0);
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
  form.style.fontFamily = described.font.families.map((f) => `"${f}"`).join(", ") +
                          ", sans-serif";
  form.style.fontSize = (opt.host ? described.host.fontPixelHeight : described.font.pixelHeight) +
                        "px";
  setButtonCaption(copy, tr(described.copyCaption));
  setCaptions();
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
    // The host's layout as last made (tm_host_layout's answer), or null for the window's.
    hostLayout: () => hostLayout,
    pictureSide: () => side,
    // The pictures shown at `pictureSide` device pixels from now on (the core reduces them:
    // tm_reduce), the form laid out for that side.
    setPictureSide(pictureSide) {
      side = core._tm_reduce(pictureSide);
      canvas.width = canvas.height = side;
      layOut();
      core._tm_redraw();
    },
    // Says `text` in the picture's place and shows no picture (null: the picture again).
    withhold(text) {
      withheld = text;
      showOrWithhold();
    },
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
      for (const button of buttons) button.disabled = false;
      for (const [row, element] of elements) element.hidden = !described.controls[row].visible;
      close.hidden = !opt.closable;
      setCaptions();
      for (const cell of grid.rows[shape.responseRow].cells) cell.textContent = "";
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
