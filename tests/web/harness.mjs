// What every web test shares: its command line, a table of cases run one after another with a
// closing count, and the page driven as a participant meets it, its pictures read in device
// pixels. A test imports this module and nothing of puppeteer's directly.
import fs from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { launch, fileUrl } from './browser.mjs';
import { decodePng, encodePng, findImage, identify, readStimulusSet } from './images.mjs';

export { launch, fileUrl } from './browser.mjs';
export * from './images.mjs';

// The experiment page's address as the tests open it: in Japanese, the window's own texts,
// whatever language the browser prefers (the experimenter's choice of the page's language).
export function experimentUrl(file) {
    return `${fileUrl(file)}?lang=ja`;
}

// --browser chromium|firefox, --page FILE, and, where the test compares pictures, --stimuli DIR
// (the desktop's set from `tintmeter-stimuli export DIR`); --out DIR keeps what a failing case saw.
export function options(extra = {}) {
    const { values } = parseArgs({
        options: {
            browser: { type: 'string' }, page: { type: 'string' }, stimuli: { type: 'string' },
            out: { type: 'string' }, ...extra,
        },
    });
    if (!values.browser) throw new Error('--browser chromium|firefox is required');
    // A missing page fails the test: a skipped browser test would pass a build that has no page.
    if (!values.page || !fs.existsSync(values.page))
        throw new Error(`no page at ${values.page}: run scripts/web.sh first (or set TINTMETER_WEB_PAGE)`);
    return values;
}

// Runs each case of the table in turn (name: case.name), each failure reported with what it
// threw, and ends the process with the count and an exit code ctest reads.
// TINTMETER_WEB_ONLY=TEXT runs only the cases whose name holds TEXT, while working on them.
export async function runCases(cases, body) {
    let passed = 0, failed = 0;
    const only = process.env.TINTMETER_WEB_ONLY;
    for (const c of cases) {
        if (only && !c.name.includes(only)) continue;
        const started = Date.now();
        try {
            await body(c);
            ++passed;
            console.log(`ok   ${c.name} (${Date.now() - started} ms)`);
        } catch (error) {
            ++failed;
            console.log(`FAIL ${c.name}: ${error.stack || error}`);
        }
    }
    console.log(`${passed} passed, ${failed} failed`);
    process.exit(failed ? 1 : 0);
}

export function check(condition, message) {
    if (!condition) throw new Error(message);
}

export function checkEqual(actual, expected, what) {
    const a = JSON.stringify(actual), e = JSON.stringify(expected);
    if (a !== e) throw new Error(`${what}: got ${a}, expected ${e}`);
}

// A key as an input method switched on delivers it: key "Process", the physical key in `code`,
// keyCode 229. Chromium takes it through its input pipeline; WebDriver BiDi can only type
// characters, so in Firefox the same event is dispatched from the page's side.
export async function pressProcess(t, code) {
    if (t.name === 'chromium') {
        const cdp = await t.page.createCDPSession();
        const key = { key: 'Process', code, windowsVirtualKeyCode: 229, nativeVirtualKeyCode: 229 };
        await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...key });
        await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
        await cdp.detach();
    } else {
        await t.page.evaluate(code => {
            const target = document.activeElement || document.body;
            for (const type of ['keydown', 'keyup'])
                target.dispatchEvent(new KeyboardEvent(type, { key: 'Process', code, keyCode: 229, bubbles: true, cancelable: true }));
        }, code);
    }
}

export async function press(t, key) {
    if (key.startsWith('ime:')) await pressProcess(t, key.slice(4));
    else await t.page.keyboard.press(key);
}

// Whether leaving the page now would make the browser ask first.
export function asksBeforeLeaving(t) {
    return t.page.evaluate(() => {
        const event = new Event('beforeunload', { cancelable: true });
        window.dispatchEvent(event);
        return event.defaultPrevented;
    });
}

// The experiment's form opened in a browser, on its page or in a host's study: the handle a
// test drives it by. `ids` is the prefix of the form's ids: none on the page, "tintmeter-" in
// the jsPsych plugin.
export class TintmeterPage {
    constructor(session, options, ids = '') {
        this.session = session;
        this.page = session.page;
        this.name = session.name;
        this.out = options.out;
        this.ids = ids;
    }

    // Opens the page (or `url`) at the session's scale and zoom and waits for its first picture
    // (unless `wait` is false).
    // `beforeLoad(page)`, where given, runs before the page is opened (to watch its requests or
    // add a script ahead of its own); what it returns is kept as `requests`.
    static async open(browserName, options, { scale = 1, zoom = 1, width, height, fullScreen = false } = {},
        { beforeLoad, url, ids = '', wait = true } = {}) {
        const session = await launch(browserName, { scale, zoom, width, height, fullScreen });
        const t = new TintmeterPage(session, options, ids);
        try {
            if (beforeLoad) t.requests = await beforeLoad(t.page);
            await t.page.goto(url || experimentUrl(options.page), { waitUntil: 'load' });
            if (!wait) return t;
            await t.waitForPaints(1);
            // Firefox applies a page zoom once the page has loaded, as when a participant zooms
            // a page already open: wait for it to arrive and for the page to settle after it.
            // Gecko rounds the ratio to whole app units per device pixel, hence the margin.
            await t.page.waitForFunction(
                want => Math.abs(devicePixelRatio / want - 1) < 0.02, { timeout: 15000 }, scale * zoom);
            await t.page.evaluate(() => new Promise(resolve =>
                requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(resolve, 50)))));
            await t.settle();
        } catch (error) {
            await session.close();
            throw error;
        }
        return t;
    }

    close() {
        return this.session.close();
    }

    // Waits until the display has not been drawn again for 150 ms: a picture drawn late (a
    // resize answered on a busy machine) would otherwise be taken for a key's.
    async settle() {
        for (let last = -1, now = await this.paints(); now !== last; last = now, now = await this.paints())
            await this.page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => setTimeout(resolve, 150))));
    }

    paints() {
        return this.page.evaluate(() => Number(document.documentElement.dataset.paints || 0));
    }

    // Waits until the display has been drawn at least `count` times in all, or #no-exact shows.
    async waitForPaints(count, timeout = 15000) {
        await this.page.waitForFunction(
            (n, ids) => Number(document.documentElement.dataset.paints || 0) >= n ||
                document.getElementById(ids + 'no-exact')?.hidden === false,
            { timeout, polling: 'raf' }, count, this.ids);
    }

    // The page's state a test checks besides pixels: the scale, the display's box in CSS pixels
    // and its backing store, which element has the focus, the status text.
    state() {
        return this.page.evaluate(ids => {
            const display = document.getElementById(ids + 'display');
            const r = display.getBoundingClientRect();
            const shown = id => {
                const e = document.getElementById(id) || document.getElementById(ids + id);
                return !!e && !e.hidden && getComputedStyle(e).display !== 'none';
            };
            return {
                dpr: devicePixelRatio, x: r.x, y: r.y, width: r.width, height: r.height, scrollX, scrollY,
                canvasWidth: display.width, canvasHeight: display.height,
                innerWidth, innerHeight, noExact: shown('no-exact'), ended: shown('ended'),
                focus: document.activeElement?.id.slice(ids.length) || null,
                status: document.getElementById(ids + 'status')?.textContent ?? null,
                paints: Number(document.documentElement.dataset.paints || 0),
            };
        }, this.ids);
    }

    // The results table as text: its header row and its answer row, cell by cell.
    grid() {
        return this.page.evaluate(ids =>
            [...document.getElementById(ids + 'grid').rows].map(tr => [...tr.cells].map(c => c.textContent.trim())), this.ids);
    }

    // Scrolls the display into the viewport (the page scrolls, as the window does, where it
    // does not fit) and returns what the browser drew around it, in device pixels: a margin of
    // `margin` device pixels all round the display's box, which lies at `near` in the image.
    // Pass margin null for the whole viewport.
    async shot(margin = 6) {
        await this.page.evaluate(ids => document.getElementById(ids + 'display').scrollIntoView({ block: 'nearest', inline: 'nearest' }), this.ids);
        const s = await this.state();
        const near = { x: s.x * s.dpr, y: s.y * s.dpr };
        let clip;
        if (margin !== null) {
            // A clip on whole device pixels, so the browser has nothing to resample.
            const x0 = Math.max(0, Math.floor(near.x) - margin), y0 = Math.max(0, Math.floor(near.y) - margin);
            const size = 857 + 2 * margin;
            clip = { x: x0 / s.dpr + s.scrollX, y: y0 / s.dpr + s.scrollY, width: size / s.dpr, height: size / s.dpr };
            near.x -= x0;
            near.y -= y0;
        }
        // Chromium: Page.captureScreenshot of the compositor's frame, clip scale 1, so one
        // device pixel per pixel. Firefox: WebDriver BiDi's browsingContext.captureScreenshot,
        // which draws the page anew at the chrome's device pixel ratio: device pixels where the
        // scale is layout.css.devPixelsPerPx, but CSS pixels under a page zoom (which callers
        // must not compare pixel for pixel).
        const png = Buffer.from(await this.page.screenshot({ encoding: 'binary', clip, captureBeyondViewport: false }));
        const image = decodePng(png);
        return { image, state: s, near };
    }

    // Where the display's picture is and which of the stimulus set it is, pixel for pixel.
    async shown(set, at) {
        const { image, near } = await this.shot();
        if (!at) {
            for (const [key, img] of set) {
                const found = findImage(image, img, near);
                if (found) return { key, at: found };
            }
            this.keep(image, 'unidentified');
            return { key: null, at: null };
        }
        const key = identify(image, set, at);
        if (!key) this.keep(image, 'unidentified');
        return { key, at };
    }

    // Saves a screenshot a failing check was made on, where --out asks for it.
    keep(image, what) {
        if (!this.out) return;
        fs.mkdirSync(this.out, { recursive: true });
        const file = path.join(this.out, `${this.name}-${what}-${Date.now()}.png`);
        fs.writeFileSync(file, encodePng(image));
        console.log(`  kept ${file}`);
    }
}

export { readStimulusSet };
