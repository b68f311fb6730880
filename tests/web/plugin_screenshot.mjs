// The pictures of the plugin's host layout for docs/jspsych.md: a small study served from the
// loopback as a lab serves one, in headless Chromium put in full screen on a screen of each size,
// each picture the whole viewport in device pixels. Each is checked for what its caption says
// before it is written: a picture that showed something else would mislead more than none.
//   plugin_screenshot.mjs --page build-web/jspsych-tintmeter.js --stimuli DIR --out docs
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { TintmeterPage, check, checkEqual, decodePng, encodePng, findImage, readStimulusSet } from './harness.mjs';

const { values: opts } = parseArgs({
    options: { page: { type: 'string' }, stimuli: { type: 'string' }, out: { type: 'string', default: 'docs' } },
});
if (!opts.page || !fs.existsSync(opts.page)) throw new Error(`no plugin at ${opts.page}: run scripts/web.sh first`);
if (!opts.stimuli) throw new Error('--stimuli DIR is required: the set `tintmeter-stimuli export DIR` writes');
const set = readStimulusSet(opts.stimuli);
const modules = path.resolve(process.env.TINTMETER_WEB_MODULES, 'node_modules');

// One trial of the plugin and nothing after it, so the run's end stays on screen.
function site(trial) {
    return {
        '/index.html': `<!DOCTYPE html><html><head><meta charset="utf-8">
<link rel="stylesheet" href="jspsych.css">
<script src="jspsych.js"></script><script src="jspsych-tintmeter.js"></script><script src="experiment.js"></script>
</head><body></body></html>`,
        '/jspsych.css': fs.readFileSync(path.join(modules, 'jspsych/css/jspsych.css')),
        '/jspsych.js': fs.readFileSync(path.join(modules, 'jspsych/dist/index.browser.min.js')),
        '/jspsych-tintmeter.js': fs.readFileSync(opts.page),
        '/experiment.js': `initJsPsych().run([{ type: jsPsychTintmeter, ...${JSON.stringify(trial)} }]);`,
    };
}

// Served on the loopback under the policy the docs give a host, so the picture is of the plugin
// as a study meets it, not as a file:// page might differ.
async function serve(files) {
    const types = { html: 'text/html', css: 'text/css', js: 'text/javascript' };
    const server = http.createServer((request, response) => {
        const name = new URL(request.url, 'http://x').pathname;
        const body = files[name === '/' ? '/index.html' : name];
        if (!body) {
            response.statusCode = 404;
            response.end();
            return;
        }
        response.setHeader('Content-Type', `${types[name.split('.').pop()]}; charset=utf-8`);
        response.setHeader('Content-Security-Policy', "script-src 'self' 'wasm-unsafe-eval'");
        response.end(body);
    });
    await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
    return { url: `http://127.0.0.1:${server.address().port}/index.html`, close: () => server.close() };
}

// A key, then the picture it brings drawn and the frame that carries it, as the tests wait.
async function pressAndWait(t, key) {
    const before = await t.paints();
    await t.page.keyboard.press(key);
    await t.waitForPaints(before + 1);
    await t.page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => resolve())));
}

// What a participant could not read on this screen: a part of the form shown but out of the
// viewport, or a text running past its box onto another part (a second line under the picture,
// a status over the grid). A text past its box onto nothing is no fault: the boxes come from the
// window's own font, and the browser's may be wider.
function unreadable(t) {
    return t.page.evaluate(() => {
        const ids = ['prompt', 'display-box', 'no-exact', 'status', 'grid', 'start', 'next'];
        const shown = ids.map(id => [id, document.getElementById(`tintmeter-${id}`)]).filter(([, e]) =>
            e && !e.hidden && getComputedStyle(e).display !== 'none' && getComputedStyle(e).visibility !== 'hidden');
        // The button that ends the trial stands where the start button stood, over it.
        const takesPlace = { start: 'next', next: 'start' };
        const meets = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
        const faults = [];
        for (const [id, e] of shown) {
            const box = e.getBoundingClientRect();
            if (box.top < 0 || box.left < 0 || box.bottom > innerHeight + 0.01 || box.right > innerWidth + 0.01)
                faults.push(`${id} out of view at (${box.left}, ${box.top})-(${box.right}, ${box.bottom})`);
            if (id === 'display-box' || id === 'grid') continue;
            const range = document.createRange();
            range.selectNodeContents(e);
            for (const line of range.getClientRects())
                for (const [other, o] of shown)
                    if (other !== id && !(id in takesPlace && takesPlace[id] === other) && meets(line, o.getBoundingClientRect()))
                        faults.push(`${id}'s text "${e.textContent.slice(0, 30)}" over ${other}`);
        }
        return [...new Set(faults)];
    });
}

// Which of the fourteen pictures lies pixel for pixel where the display is, or null.
function pictureIn(image, near) {
    for (const [key, picture] of set) if (findImage(image, picture, near)) return key;
    return null;
}

const answers = 'YNYYNYNNYNYYN';

const pictures = [
    {
        file: 'jspsych_1920x1080_at_1.25.png', scale: 1.25, width: 1536, height: 864,
        async before(t) {
            await pressAndWait(t, 'y');
            for (const key of answers) await pressAndWait(t, key.toLowerCase());
        },
        async holds(t, s, image, near) {
            checkEqual(pictureIn(image, near), '100', 'the picture after the run');
            checkEqual(s.focus, 'next', 'the focus after the run');
            checkEqual((await t.grid())[1].slice(1).join('').length, 13, 'answers in the grid after the run');
        },
    },
    {
        file: 'jspsych_1920x1080_at_1.5.png', scale: 1.5, width: 1280, height: 720,
        async before(t) {
            await pressAndWait(t, 'y');
            for (const key of answers.slice(0, 6)) await pressAndWait(t, key.toLowerCase());
        },
        async holds(t, s, image, near) {
            const key = pictureIn(image, near);
            check(key && key !== '100', `a test picture on screen pixel for pixel, not ${key}`);
            checkEqual(s.status, '7 / 13', 'the status mid-run');
        },
    },
    {
        file: 'jspsych_1366x768.png', scale: 1, width: 1366, height: 768,
        async holds(t, s) {
            check(s.noExact, 'no refusal on a screen too small');
            const words = await t.page.evaluate(() => document.getElementById('tintmeter-no-exact').textContent);
            check(words.includes('too small'), `the refusal says ${words}`);
        },
    },
    {
        file: 'jspsych_1366x768_reduced.png', scale: 1, width: 1366, height: 768, trial: { too_small: 'reduce' },
        async holds(t, s) {
            check(!s.noExact, 'refused although the study asked for reduced pictures');
            check(s.canvasWidth < 857 && s.canvasWidth === s.canvasHeight, `the canvas ${s.canvasWidth} x ${s.canvasHeight}`);
        },
    },
];

fs.mkdirSync(opts.out, { recursive: true });
// Every picture is tried, so one run names every fault; none that failed its checks is written.
const failed = [];
for (const p of pictures) {
    const server = await serve(site({ language: 'en', ...p.trial }));
    const t = await TintmeterPage.open('chromium', opts, { scale: p.scale, width: p.width, height: p.height, fullScreen: true },
        { url: server.url, ids: 'tintmeter-' });
    try {
        checkEqual(await t.page.evaluate(() => [innerWidth, innerHeight]), [p.width, p.height], 'the viewport');
        if (p.before) await p.before(t);
        await t.settle();
        // The viewport as the participant has it, unscrolled, one device pixel a pixel (clip
        // scale 1); the same pixels are checked and written.
        const clip = { x: 0, y: 0, width: p.width, height: p.height };
        const png = Buffer.from(await t.page.screenshot({ encoding: 'binary', clip, captureBeyondViewport: false }));
        const image = decodePng(png);
        checkEqual([image.width, image.height], [Math.round(p.width * p.scale), Math.round(p.height * p.scale)], 'the screenshot in device pixels');
        const state = await t.state();
        const near = { x: state.x * state.dpr, y: state.y * state.dpr };
        try {
            await p.holds(t, state, image, near);
            checkEqual(await unreadable(t), [], 'parts of the form a participant cannot read');
        } catch (error) {
            // What it showed instead, to look at, out of the way of the pictures kept.
            const seen = path.join(os.tmpdir(), `failed-${p.file}`);
            fs.writeFileSync(seen, encodePng(image));
            throw new Error(`${error.message} (what it showed: ${seen})`);
        }
        const file = path.join(opts.out, p.file);
        // Our own encoder writes the pixels alone, without the browser's metadata.
        fs.writeFileSync(file, encodePng(image));
        console.log(`${file}: ${image.width} x ${image.height} device pixels, ${p.width} x ${p.height} CSS at ${p.scale}`);
    } catch (error) {
        failed.push(`${p.file}: ${error.message}`);
    } finally {
        await t.close();
        server.close();
    }
}
if (failed.length) {
    for (const fault of failed) console.error(fault);
    process.exit(1);
}
