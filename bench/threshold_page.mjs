// How long the threshold page takes, as bench/threshold.sh times the command: over the worked
// example's ten runs, and over a class of 200 observers of ten runs each (the simulated class of
// tests/web/threshold_test.mjs, each observer with a threshold and slope of their own), whose
// report holds the mixed model. From pressing Fit to the report and plot shown, which is the
// engine's own time (the page's data-milliseconds, reading to SVG) plus the hand-over to its
// worker and the drawing. Five fits per case after one to warm up, in headless Chromium and
// Firefox; then, given --tool, the command on the same runs and options as often, on one thread
// as the page fits and on the clock, its start and reading included.
//   node bench/threshold_page.mjs PAGE [RUNS] [--tool TOOL] [--only chromium|firefox]
//   (TINTMETER_WEB_MODULES: where puppeteer-core is; bench/threshold_page.sh sets it)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { fileURLToPath } from 'node:url';
import { launch, fileUrl, browserNames } from '../tests/web/browser.mjs';
import { differingClass } from '../tests/web/threshold_classes.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const { values, positionals } = parseArgs({ allowPositionals: true,
    options: { tool: { type: 'string' }, only: { type: 'string' } } });
const [pagePath, runsPath = path.join(here, '..', 'docs', 'threshold_runs.txt')] = positionals;
if (!pagePath || !fs.existsSync(pagePath)) {
    console.error(`no page at ${pagePath}: run scripts/web.sh first`);
    process.exit(1);
}
const runs = fs.readFileSync(runsPath, 'utf8');
const largeClass = differingClass(200, 200, 10);
const repetitions = 5;
const cases = [
    { name: 'logistic, lapse fixed', runs, curve: 'logistic', lapse: false, samples: '2000', args: [] },
    { name: 'cumulative normal, lapse fitted', runs, curve: 'normal', lapse: true, samples: '2000',
        args: ['--curve', 'normal', '--lapse'] },
    { name: '200 observers x 10 runs', runs: largeClass, curve: 'logistic', lapse: false, samples: '2000',
        args: [] },
    { name: '200 observers x 10 runs, 100 samples', runs: largeClass, curve: 'logistic', lapse: false,
        samples: '100', args: ['--samples', '100'] },
];

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

// The command on the same runs, on the clock, as many times, for the comparison.
function commandSeconds(c) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'threshold-bench-'));
    try {
        const file = path.join(dir, 'runs.txt');
        fs.writeFileSync(file, c.runs);
        const times = [];
        for (let i = 0; i <= repetitions; ++i) {
            const started = performance.now();
            execFileSync(values.tool, [...c.args, '--threads', '1', file], { stdio: 'ignore' });
            if (i > 0) times.push(performance.now() - started);
        }
        return times;
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
    }
}

for (const browserName of browserNames.filter(name => !values.only || name === values.only)) {
    const session = await launch(browserName, {});
    try {
        const page = session.page;
        await page.goto(fileUrl(pagePath), { waitUntil: 'load' });
        for (const c of cases) {
            await page.$eval('#runs', (area, text) => { area.value = text; }, c.runs);
            await page.select('#curve', c.curve);
            await page.$eval('#lapse', (box, on) => { box.checked = on; }, c.lapse);
            await page.$eval('#samples', (field, value) => { field.value = value; }, c.samples);
            const engine = [], shown = [];
            for (let i = 0; i <= repetitions; ++i) {
                const fits = await page.evaluate(() => Number(document.documentElement.dataset.fits));
                const started = await page.evaluate(() => {
                    const t = performance.now();
                    document.getElementById('fit').click();
                    return t;
                });
                const ended = await page.waitForFunction(n => Number(document.documentElement.dataset.fits) > n &&
                    document.documentElement.dataset.busy === 'false' && performance.now(), { timeout: 600000 }, fits);
                if (i === 0) continue; // the first fit also compiles the engine's hot paths
                shown.push(await ended.jsonValue() - started);
                engine.push(await page.evaluate(() => Number(document.documentElement.dataset.milliseconds)));
            }
            const status = await page.evaluate(() => document.documentElement.dataset.status);
            if (status !== '0') throw new Error(`${c.name}: the page's fit ended with status ${status}`);
            console.log(`${browserName.padEnd(9)} ${c.name.padEnd(38)} engine median ${median(engine).toFixed(0)} ms ` +
                `(${Math.min(...engine).toFixed(0)} to ${Math.max(...engine).toFixed(0)}), ` +
                `Fit to shown median ${median(shown).toFixed(0)} ms`);
        }
    } finally {
        await session.close();
    }
}
if (values.tool) {
    for (const c of cases) {
        const times = commandSeconds(c);
        console.log(`${'command'.padEnd(9)} ${c.name.padEnd(38)} --threads 1, on the clock, median ` +
            `${median(times).toFixed(0)} ms (${Math.min(...times).toFixed(0)} to ${Math.max(...times).toFixed(0)})`);
    }
}
