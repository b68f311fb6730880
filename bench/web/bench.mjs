// The experiment's speed and memory in a headless browser, driven as a participant drives it
// (see run.sh, which installs what this needs), for three subjects one after the other in one
// run: the page, the jsPsych plugin in a jsPsych 8.3.0 study in its default layout, the host's
// (and, as the subject plugin-window, in the window's), and, for comparison, jsPsych's own
// image-keyboard-response with preload on the same fourteen pictures (the desktop's, as
// `tintmeter-stimuli export` writes them) and the same keys:
//   opening: from the navigation to the file to the reference drawn, and to the frame that
//            carries it, in a fresh browser (cold) and then again in the same one;
//   presentation: from a key's event to the next picture drawn into the canvas, and to the
//            frame that carries it, over N presentations (runs of Y presses, Enter for the next);
//   memory: after all that, the renderer process's memory, and in Chromium the JS heap.
// Each key waits a random part of a frame before it is sent, so that it comes at any moment of
// the display's frame, as a participant's does: sent as soon as the last picture is seen, every
// key would come about the same time after a frame.
// With --throttle R (Chromium only), the page's processor runs R times slower, Chromium's own
// emulation of a slower machine (DevTools offers 4 and 6 for mid- and low-tier devices).
// No figure is held to a goal here: the figures are printed, and docs/web.md gives them.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { launch, fileUrl } from '../../tests/web/browser.mjs';

const { values } = parseArgs({
    options: {
        browser: { type: 'string', default: 'chromium' }, page: { type: 'string' },
        presentations: { type: 'string', default: '1000' }, opens: { type: 'string', default: '20' },
        scale: { type: 'string', default: '1' }, stimuli: { type: 'string' },
        subjects: { type: 'string', default: 'page,plugin,peer' },
        throttle: { type: 'string', default: '1' },
    },
});
const throttle = Number(values.throttle);
if (!(throttle >= 1)) throw new Error(`--throttle ${values.throttle}: a rate of 1 or more`);
if (throttle !== 1 && values.browser !== 'chromium') throw new Error('--throttle: Chromium only');
if (!values.page || !fs.existsSync(values.page)) throw new Error(`no page at ${values.page}: run scripts/web.sh first`);
const presentations = Number(values.presentations), opens = Number(values.opens);
const subjects = values.subjects.split(',');
const modules = path.resolve(process.env.TINTMETER_WEB_MODULES, 'node_modules');
const plugin = path.join(path.dirname(values.page), 'jspsych-tintmeter.js');
if (subjects.includes('peer') && !(values.stimuli && fs.existsSync(path.join(values.stimuli, 'Image100.bmp'))))
    throw new Error(`no exported stimulus set at ${values.stimuli}: tintmeter-stimuli export DIR`);

// The studies of the plugin and of the peer, as files beside each other, opened from disk as
// the page is: jsPsych's browser builds load by script tag from file://, and so do the pictures.
const study = fs.mkdtempSync(path.join(os.tmpdir(), 'tintmeter-bench-'));
process.on('exit', () => fs.rmSync(study, { recursive: true, force: true }));
function studyPage(name, scripts, experiment) {
    fs.writeFileSync(path.join(study, `${name}.js`), experiment);
    fs.writeFileSync(path.join(study, `${name}.html`), `<!DOCTYPE html><html><head><meta charset="utf-8">
<link rel="stylesheet" href="jspsych.css">
${[...scripts, `${name}.js`].map(s => `<script src="${s}"></script>`).join('\n')}
</head><body></body></html>`);
    return fileUrl(path.join(study, `${name}.html`));
}
fs.copyFileSync(path.join(modules, 'jspsych/css/jspsych.css'), path.join(study, 'jspsych.css'));
fs.copyFileSync(path.join(modules, 'jspsych/dist/index.browser.min.js'), path.join(study, 'jspsych.js'));
const runs = Math.ceil(presentations / 13) + 2;
const urls = {
    // In Japanese, as the tests open it, whatever language the browser prefers.
    page: `${fileUrl(values.page)}?lang=ja`,
};
const unknown = subjects.filter(s => !['page', 'plugin', 'plugin-window', 'peer'].includes(s));
if (unknown.length) throw new Error(`--subjects: no subject ${unknown.join(', ')}`);
// The plugin as a study sets it up by default, and with the window's layout asked for.
const pluginTrials = { plugin: '', 'plugin-window': ", layout: 'window'" };
for (const [subject, parameters] of Object.entries(pluginTrials)) {
    if (!subjects.includes(subject)) continue;
    fs.copyFileSync(plugin, path.join(study, 'jspsych-tintmeter.js'));
    urls[subject] = studyPage(subject, ['jspsych.js', 'jspsych-tintmeter.js'], `
const jsPsych = initJsPsych();
jsPsych.run([{ timeline: [{ type: jsPsychTintmeter, language: 'ja'${parameters} }], repetitions: ${runs} }]);
`);
}
if (subjects.includes('peer')) {
    for (const plugin of ['preload', 'image-keyboard-response'])
        fs.copyFileSync(path.join(modules, `@jspsych/plugin-${plugin}/dist/index.browser.min.js`), path.join(study, `${plugin}.js`));
    const tests = ['00', '05', '10', '15', '20', '25', '30', '35', '40', '45', '50', '55', '60'];
    for (const level of [...tests, '100'])
        fs.copyFileSync(path.join(values.stimuli, `Image${level}.bmp`), path.join(study, `Image${level}.bmp`));
    // The reference, then each run's thirteen in a fresh order and the reference again, every
    // key going on, as the page shows them.
    urls.peer = studyPage('peer', ['jspsych.js', 'preload.js', 'image-keyboard-response.js'], `
const jsPsych = initJsPsych();
const tests = ${JSON.stringify(tests)}.map(level => 'Image' + level + '.bmp');
const shown = stimulus => ({ type: jsPsychImageKeyboardResponse, stimulus, choices: 'ALL_KEYS' });
const timeline = [{ type: jsPsychPreload, images: [...tests, 'Image100.bmp'] }, shown('Image100.bmp')];
for (let run = 0; run < ${runs}; ++run)
    timeline.push(...jsPsych.randomization.shuffle(tests).map(shown), shown('Image100.bmp'));
jsPsych.run(timeline);
`);
}

// Installed ahead of the page's own script: the times of the first picture, of every key, and
// of every picture drawn after one, each with the frame that carries it. The key listener is on
// the window's capture phase, so it runs before any of the page's. A picture is drawn when the
// form counts a paint (data-paints), or when the peer puts in the canvas it has drawn on.
function recordTimes() {
    const times = { firstPaint: null, firstFrame: null, presentations: [] };
    window.__bench = times;
    let key = null;
    window.addEventListener('keydown', event => { key = event.timeStamp; }, true);
    new MutationObserver(() => {
        const drawn = performance.now();
        const pressed = key;
        key = null;
        // The next frame's callbacks run once the frame that commits this picture has begun;
        // its own time stamp may lie before the draw, so the clock is read inside it.
        requestAnimationFrame(() => {
            const frame = performance.now();
            if (times.firstPaint === null) {
                times.firstPaint = drawn;
                times.firstFrame = frame;
            } else if (pressed !== null) {
                times.presentations.push([drawn - pressed, frame - pressed]);
            }
        });
    // The document, not its root element, which the parser may not have made yet.
    }).observe(document, { attributes: true, subtree: true, attributeFilter: ['data-paints'] });
    new MutationObserver(records => {
        if (!records.some(r => [...r.addedNodes].some(n => n.id === 'jspsych-image-keyboard-response-stimulus'))) return;
        const counter = document.documentElement;
        counter.dataset.paints = String(Number(counter.dataset.paints || 0) + 1);
    }).observe(document, { childList: true, subtree: true });
}

function percentile(values, p) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}
const ms = v => `${v.toFixed(2)} ms`;
const median = values => percentile(values, 50);

async function open(page, url) {
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.__bench?.firstFrame !== null, { timeout: 30000, polling: 'raf' });
    return page.evaluate(() => {
        const navigation = performance.getEntriesByType('navigation')[0];
        return [window.__bench.firstPaint, window.__bench.firstFrame, navigation.domInteractive, navigation.loadEventEnd];
    });
}

// The proportional set size, in MB, of the largest of the browser's processes that render
// pages: the page's own (others are spares), its shared libraries counted in shares.
function rendererMemory(browser, name) {
    const root = browser.process().pid;
    const parent = pid => Number(fs.readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /, '').split(' ')[1]);
    const descends = pid => {
        for (let p = pid; p > 1; p = parent(p)) if (p === root) return true;
        return false;
    };
    let largest = { pss: 0, rss: 0 };
    for (const pid of fs.readdirSync('/proc').filter(p => /^\d+$/.test(p))) {
        try {
            const cmdline = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
            const renders = name === 'chromium' ? cmdline.includes('--type=renderer') : cmdline.includes('-isForBrowser');
            if (!renders || !descends(Number(pid))) continue;
            const rollup = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
            const pss = Number(/^Pss:\s+(\d+)/m.exec(rollup)[1]) / 1024;
            const rss = Number(/^Rss:\s+(\d+)/m.exec(rollup)[1]) / 1024;
            if (pss > largest.pss) largest = { pss, rss };
        } catch {
            // gone, or not ours to read
        }
    }
    return largest;
}

// One subject in a fresh browser: its openings, its presentations, its memory.
async function measure(subject) {
    const url = urls[subject];
    const session = await launch(values.browser, { scale: Number(values.scale) });
    try {
        const { page, browser } = session;
        // Opened again over a run on screen, the plugin has the browser ask before leaving:
        // the participant says leave.
        page.on('dialog', dialog => dialog.accept());
        if (throttle !== 1) {
            const cdp = await page.createCDPSession();
            await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
        }
        await page.evaluateOnNewDocument(recordTimes);
        const [coldPaint, coldFrame, coldParsed, coldLoaded] = await open(page, url);
        const warm = [];
        for (let i = 0; i < opens; ++i) warm.push(await open(page, url));

        // Runs of Y: the first starts the run, thirteen answer it; then Enter for the next run,
        // which the form takes on its focused next-run button (the plugin's next trial then
        // shows the reference, and Y starts its run). The peer goes on at every key.
        let keys = 0;
        while ((await page.evaluate(() => window.__bench.presentations.length)) < presentations) {
            const before = await page.evaluate(() => Number(document.documentElement.dataset.paints));
            const next = subject === 'peer' ? keys % 14 === 13
                : await page.evaluate(() => /next$/.test(document.activeElement?.id || ''));
            await new Promise(resolve => setTimeout(resolve, Math.random() * 1000 / 60));
            await page.keyboard.press(next ? 'Enter' : 'y');
            ++keys;
            await page.waitForFunction(n => Number(document.documentElement.dataset.paints) > n, { polling: 'raf' }, before);
        }
        await page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve))));
        const times = (await page.evaluate(() => window.__bench.presentations)).slice(0, presentations);

        const memory = { renderer: rendererMemory(browser, values.browser) };
        if (values.browser === 'chromium') {
            const cdp = await page.createCDPSession();
            await cdp.send('HeapProfiler.collectGarbage');
            memory.heap = await cdp.send('Runtime.getHeapUsage');
            await cdp.detach();
        }

        const label = `${values.browser}, scale ${values.scale}${throttle !== 1 ? `, processor throttled ${throttle}x` : ''}`;
        const file = { page: values.page, plugin, 'plugin-window': plugin, peer: 'image-keyboard-response 2.2.0 with preload, jsPsych 8.3.0' }[subject];
        const layout = { plugin: ', host layout', 'plugin-window': ', window layout' }[subject] || '';
        console.log(`${subject}: ${file}${subject === 'peer' ? '' : ` (${fs.statSync(file).size} bytes)`}${layout}; ${label}`);
        console.log(`  open to reference drawn: cold ${ms(coldPaint)}, then median ${ms(median(warm.map(w => w[0])))} over ${opens}`);
        console.log(`  open to the frame carrying it: cold ${ms(coldFrame)}, then median ${ms(median(warm.map(w => w[1])))}`);
        console.log(`    of which the file parsed (domInteractive): cold ${ms(coldParsed)}, then median ${ms(median(warm.map(w => w[2])))}; its scripts run (load event): cold ${ms(coldLoaded)}, then ${ms(median(warm.map(w => w[3])))}`);
        const drawn = times.map(t => t[0]), framed = times.map(t => t[1]);
        console.log(`  key to next picture drawn, ${times.length} presentations: median ${ms(median(drawn))}, 99th percentile ${ms(percentile(drawn, 99))}, max ${ms(Math.max(...drawn))}`);
        console.log(`  key to the frame carrying it: median ${ms(median(framed))}, 99th percentile ${ms(percentile(framed, 99))}, max ${ms(Math.max(...framed))}`);
        console.log(`  renderer after ${keys} keys: proportional set ${memory.renderer.pss.toFixed(1)} MB, resident ${memory.renderer.rss.toFixed(1)} MB`);
        if (memory.heap)
            console.log(`  JS heap used ${(memory.heap.usedSize / 1048576).toFixed(1)} MB of ${(memory.heap.totalSize / 1048576).toFixed(1)} MB (the WebAssembly memory and the canvas lie outside it, inside the renderer's)`);
        return { open: median(warm.map(w => w[0])), cold: coldPaint, frame: median(framed), p99: percentile(framed, 99) };
    } finally {
        await session.close();
    }
}

const results = {};
for (const subject of subjects) results[subject] = await measure(subject);
if (results.peer) {
    // Beside the peer: key to frame as a share of its (the aim: at most half), and opening
    // against it (the aim: no slower).
    for (const subject of subjects.filter(s => s !== 'peer')) {
        const r = results[subject], p = results.peer;
        console.log(`${subject} against the peer: key to frame median ${(r.frame / p.frame).toFixed(2)}x, 99th percentile ${(r.p99 / p.p99).toFixed(2)}x; open to reference median ${(r.open / p.open).toFixed(2)}x, cold ${(r.cold / p.cold).toFixed(2)}x`);
    }
}
