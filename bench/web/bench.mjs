// The experiment page's speed and memory in a headless browser, driven as a participant drives
// it (see run.sh, which installs what this needs):
//   opening: from the navigation to the file to the reference drawn, and to the frame that
//            carries it, in a fresh browser (cold) and then again in the same one;
//   presentation: from a key's event to the next picture drawn into the canvas, and to the
//            frame that carries it, over N presentations (runs of Y presses, Enter for the next);
//   memory: after all that, the renderer's resident memory, and in Chromium the JS heap and the
//            WebAssembly memory.
// No figure is held to a goal here: the figures are printed, and docs/web.md gives them.
import fs from 'node:fs';
import { parseArgs } from 'node:util';
import { launch, fileUrl } from '../../tests/web/browser.mjs';

const { values } = parseArgs({
    options: {
        browser: { type: 'string', default: 'chromium' }, page: { type: 'string' },
        presentations: { type: 'string', default: '1000' }, opens: { type: 'string', default: '20' },
        scale: { type: 'string', default: '1' },
    },
});
if (!values.page || !fs.existsSync(values.page)) throw new Error(`no page at ${values.page}: run scripts/web.sh first`);
const url = fileUrl(values.page);
const presentations = Number(values.presentations), opens = Number(values.opens);

// Installed ahead of the page's own script: the times of the first picture, of every key, and
// of every picture drawn after one, each with the frame that carries it. The key listener is on
// the window's capture phase, so it runs before any of the page's.
function recordTimes() {
    const times = { firstPaint: null, firstFrame: null, presentations: [] };
    window.__bench = times;
    let key = null;
    window.addEventListener('keydown', event => { key = event.timeStamp; }, true);
    new MutationObserver(() => {
        const drawn = performance.now();
        const pressed = key;
        key = null;
        requestAnimationFrame(frame => {
            if (times.firstPaint === null) {
                times.firstPaint = drawn;
                times.firstFrame = frame;
            } else if (pressed !== null) {
                times.presentations.push([drawn - pressed, frame - pressed]);
            }
        });
    }).observe(document.documentElement, { attributes: true, attributeFilter: ['data-paints'] });
}

function percentile(values, p) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}
const ms = v => `${v.toFixed(2)} ms`;
const median = values => percentile(values, 50);

async function open(page) {
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.__bench?.firstFrame !== null, { timeout: 30000, polling: 'raf' });
    return page.evaluate(() => [window.__bench.firstPaint, window.__bench.firstFrame]);
}

// The resident memory of the browser's processes that render pages, in MB.
function rendererResident(browser, name) {
    const root = browser.process().pid;
    const all = fs.readdirSync('/proc').filter(p => /^\d+$/.test(p));
    const parent = pid => Number(fs.readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /, '').split(' ')[1]);
    const descends = pid => {
        for (let p = pid; p > 1; p = parent(p)) if (p === root) return true;
        return false;
    };
    let kb = 0, count = 0;
    for (const pid of all) {
        let cmdline;
        try {
            cmdline = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
            if (!descends(Number(pid))) continue;
        } catch {
            continue;
        }
        const renders = name === 'chromium' ? cmdline.includes('--type=renderer') : cmdline.includes('-isForBrowser');
        if (!renders) continue;
        const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
        kb += Number(/VmRSS:\s+(\d+)/.exec(status)[1]);
        ++count;
    }
    return { mb: kb / 1024, count };
}

const session = await launch(values.browser, { scale: Number(values.scale) });
try {
    const { page, browser } = session;
    await page.evaluateOnNewDocument(recordTimes);
    const [coldPaint, coldFrame] = await open(page);
    const warm = [];
    for (let i = 0; i < opens; ++i) warm.push(await open(page));

    // Runs of Y: the first starts the run, thirteen answer it; then Enter for the next run.
    let keys = 0;
    while ((await page.evaluate(() => window.__bench.presentations.length)) < presentations) {
        const before = await page.evaluate(() => Number(document.documentElement.dataset.paints));
        const inRun = keys < 14 ? keys : (keys - 14) % 14;
        await page.keyboard.press(keys >= 14 && inRun === 0 ? 'Enter' : 'y');
        ++keys;
        await page.waitForFunction(n => Number(document.documentElement.dataset.paints) > n, { polling: 'raf' }, before);
    }
    await page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const times = (await page.evaluate(() => window.__bench.presentations)).slice(0, presentations);

    const memory = { renderer: rendererResident(browser, values.browser) };
    if (values.browser === 'chromium') {
        const cdp = await page.createCDPSession();
        await cdp.send('HeapProfiler.collectGarbage');
        memory.heap = await cdp.send('Runtime.getHeapUsage');
        const prototype = await page.evaluateHandle(() => WebAssembly.Memory.prototype);
        const memories = await page.queryObjects(prototype);
        memory.wasm = await page.evaluate(list => list.reduce((sum, m) => sum + m.buffer.byteLength, 0), memories);
        await cdp.detach();
    }

    const label = `${values.browser}, scale ${values.scale}`;
    console.log(`page: ${values.page} (${fs.statSync(values.page).size} bytes); ${label}`);
    console.log(`open to reference drawn: cold ${ms(coldPaint)}, then median ${ms(median(warm.map(w => w[0])))} over ${opens}`);
    console.log(`open to the frame carrying it: cold ${ms(coldFrame)}, then median ${ms(median(warm.map(w => w[1])))}`);
    const drawn = times.map(t => t[0]), framed = times.map(t => t[1]);
    console.log(`key to next picture drawn, ${times.length} presentations: median ${ms(median(drawn))}, 99th percentile ${ms(percentile(drawn, 99))}, max ${ms(Math.max(...drawn))}`);
    console.log(`key to the frame carrying it: median ${ms(median(framed))}, 99th percentile ${ms(percentile(framed, 99))}, max ${ms(Math.max(...framed))}`);
    console.log(`renderer resident after ${keys} keys: ${memory.renderer.mb.toFixed(1)} MB in ${memory.renderer.count} process(es)`);
    if (memory.heap)
        console.log(`JS heap used ${(memory.heap.usedSize / 1048576).toFixed(1)} MB of ${(memory.heap.totalSize / 1048576).toFixed(1)} MB; WebAssembly memory ${(memory.wasm / 1048576).toFixed(1)} MB`);
} finally {
    await session.close();
}
