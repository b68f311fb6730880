// The experiment page's speed and memory in a headless browser, driven as a participant drives
// it (see run.sh, which installs what this needs):
//   opening: from the navigation to the file to the reference drawn, and to the frame that
//            carries it, in a fresh browser (cold) and then again in the same one;
//   presentation: from a key's event to the next picture drawn into the canvas, and to the
//            frame that carries it, over N presentations (runs of Y presses, Enter for the next);
//   memory: after all that, the page's renderer process's memory, and in Chromium the JS heap.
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
// In Japanese, as the tests open it, whatever language the browser prefers.
const url = `${fileUrl(values.page)}?lang=ja`;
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

const session = await launch(values.browser, { scale: Number(values.scale) });
try {
    const { page, browser } = session;
    await page.evaluateOnNewDocument(recordTimes);
    const [coldPaint, coldFrame, coldParsed, coldLoaded] = await open(page);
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

    const memory = { renderer: rendererMemory(browser, values.browser) };
    if (values.browser === 'chromium') {
        const cdp = await page.createCDPSession();
        await cdp.send('HeapProfiler.collectGarbage');
        memory.heap = await cdp.send('Runtime.getHeapUsage');
        await cdp.detach();
    }

    const label = `${values.browser}, scale ${values.scale}`;
    console.log(`page: ${values.page} (${fs.statSync(values.page).size} bytes); ${label}`);
    console.log(`open to reference drawn: cold ${ms(coldPaint)}, then median ${ms(median(warm.map(w => w[0])))} over ${opens}`);
    console.log(`open to the frame carrying it: cold ${ms(coldFrame)}, then median ${ms(median(warm.map(w => w[1])))}`);
    console.log(`  of which the file parsed (domInteractive): cold ${ms(coldParsed)}, then median ${ms(median(warm.map(w => w[2])))}; its scripts run (load event): cold ${ms(coldLoaded)}, then ${ms(median(warm.map(w => w[3])))}`);
    const drawn = times.map(t => t[0]), framed = times.map(t => t[1]);
    console.log(`key to next picture drawn, ${times.length} presentations: median ${ms(median(drawn))}, 99th percentile ${ms(percentile(drawn, 99))}, max ${ms(Math.max(...drawn))}`);
    console.log(`key to the frame carrying it: median ${ms(median(framed))}, 99th percentile ${ms(percentile(framed, 99))}, max ${ms(Math.max(...framed))}`);
    console.log(`the page's renderer after ${keys} keys: proportional set ${memory.renderer.pss.toFixed(1)} MB, resident ${memory.renderer.rss.toFixed(1)} MB`);
    if (memory.heap)
        console.log(`JS heap used ${(memory.heap.usedSize / 1048576).toFixed(1)} MB of ${(memory.heap.totalSize / 1048576).toFixed(1)} MB (the WebAssembly memory and the canvas lie outside it, inside the renderer's)`);
} finally {
    await session.close();
}
