// How long the threshold page takes over the worked example's ten runs, as bench/threshold.sh
// times the command: from pressing Fit to the report and plot shown, which is the engine's own
// time (the page's data-milliseconds, reading to SVG) plus the hand-over to its worker and the
// drawing. Five fits per case after one to warm up, in headless Chromium and Firefox.
//   node bench/threshold_page.mjs PAGE [RUNS]   (TINTMETER_WEB_MODULES: where puppeteer-core is;
//   bench/threshold_page.sh sets it)
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, fileUrl, browserNames } from '../tests/web/browser.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const [pagePath, runsPath = path.join(here, '..', 'docs', 'threshold_runs.txt')] = process.argv.slice(2);
if (!pagePath || !fs.existsSync(pagePath)) {
    console.error(`no page at ${pagePath}: run scripts/web.sh first`);
    process.exit(1);
}
const runs = fs.readFileSync(runsPath, 'utf8');
const repetitions = 5;
const cases = [
    { name: 'logistic, lapse fixed', curve: 'logistic', lapse: false },
    { name: 'cumulative normal, lapse fitted', curve: 'normal', lapse: true },
];

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

for (const browserName of browserNames) {
    const session = await launch(browserName, {});
    try {
        const page = session.page;
        await page.goto(fileUrl(pagePath), { waitUntil: 'load' });
        await page.$eval('#runs', (area, text) => { area.value = text; }, runs);
        for (const c of cases) {
            await page.select('#curve', c.curve);
            await page.$eval('#lapse', (box, on) => { box.checked = on; }, c.lapse);
            const engine = [], shown = [];
            for (let i = 0; i <= repetitions; ++i) {
                const fits = await page.evaluate(() => Number(document.documentElement.dataset.fits));
                const started = await page.evaluate(() => {
                    const t = performance.now();
                    document.getElementById('fit').click();
                    return t;
                });
                const ended = await page.waitForFunction(n => Number(document.documentElement.dataset.fits) > n &&
                    document.documentElement.dataset.busy === 'false' && performance.now(), {}, fits);
                if (i === 0) continue; // the first fit also compiles the engine's hot paths
                shown.push(await ended.jsonValue() - started);
                engine.push(await page.evaluate(() => Number(document.documentElement.dataset.milliseconds)));
            }
            console.log(`${browserName.padEnd(9)} ${c.name.padEnd(32)} engine median ${median(engine).toFixed(0)} ms ` +
                `(${Math.min(...engine).toFixed(0)} to ${Math.max(...engine).toFixed(0)}), ` +
                `Fit to shown median ${median(shown).toFixed(0)} ms`);
        }
    } finally {
        await session.close();
    }
}
