// The threshold page gives what tintmeter-threshold prints, run for run: the same report to the
// byte, the same curve and points in its SVG, the same words for input it cannot read, for a
// wrong option and for answers that place no threshold. The command itself is run beside the
// page for each case, so the comparison holds whatever the fit's figures become.
//   threshold_test.mjs --browser chromium|firefox --page tintmeter-threshold.html
//                      --tool build/tintmeter-threshold --runs docs/threshold_runs.txt
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, fileUrl, options, runCases, check, checkEqual } from './harness.mjs';
import { differingClass, pluginClass } from './threshold_classes.mjs';

const opts = options({ tool: { type: 'string' }, runs: { type: 'string' } });
check(opts.tool && fs.existsSync(opts.tool), `no tintmeter-threshold at ${opts.tool}`);
const workedExample = fs.readFileSync(opts.runs, 'utf8');
// The class of docs/threshold.md, beside the worked example: labelled lines.
const classRuns = fs.readFileSync(path.join(path.dirname(opts.runs), 'threshold_class.txt'), 'utf8');
// The plugin's data as jsPsych saves it, the same runs a row per run and a row per picture
// (tests/threshold/data, which the command's own test reads too).
const pluginData = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'threshold', 'data');
const byRun = fs.readFileSync(path.join(pluginData, 'jspsych_runs.csv'), 'utf8');
const byPicture = fs.readFileSync(path.join(pluginData, 'jspsych_pictures.csv'), 'utf8');

// The command's standard output, its message (standard error without its name and, for a wrong
// option, without the pointer to --help, which the page has no use for), its exit status and the
// SVG its --plot writes, for the runs in a file it is given as runs.txt. The page names a file it
// opened by its name, and pasted runs as such.
function command(c) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tintmeter-threshold-'));
    try {
        const files = c.files ?? [{ name: 'runs.txt', text: c.bytes ?? c.text }];
        for (const file of files) {
            fs.writeFileSync(path.join(dir, file.name), file.text);
        }
        let stdout = '', stderr = '', status = 0;
        try {
            stdout = execFileSync(path.resolve(opts.tool),
                [...argsOf(c.options), '--plot', 'plot.svg', ...files.map(file => file.name)],
                { cwd: dir, encoding: 'utf8', stdio: 'pipe' });
        } catch (error) {
            ({ stdout, stderr, status } = error);
        }
        let message = stderr.trim().replace(/^tintmeter-threshold: /, '')
            .replace(/ \(tintmeter-threshold --help shows the usage\)$/, '');
        if (!c.bytes && !c.files) message = message.replace(/^runs\.txt: /, 'pasted runs: ');
        const svg = path.join(dir, 'plot.svg');
        return { report: stdout, message, status, svg: fs.existsSync(svg) ? fs.readFileSync(svg, 'utf8') : '' };
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
    }
}

// The runs put into the page: pasted as the experimenter pastes, the text put into the field; or
// a file opened with the page's Open button, whose bytes the page reads as the command does.
async function giveRuns(c) {
    if (!c.bytes && !c.files) {
        await page.$eval('#runs', (area, text) => {
            area.focus();
            area.value = text;
            area.dispatchEvent(new InputEvent('input', { inputType: 'insertFromPaste' }));
        }, c.text);
        return;
    }
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tintmeter-threshold-'));
    try {
        const files = c.files ?? [{ name: 'runs.txt', text: c.bytes }];
        for (const file of files) {
            fs.writeFileSync(path.join(dir, file.name), file.text);
        }
        // The case before may have opened files of the same names: without this, their names on
        // the page would pass for these files', read or not yet.
        await page.$eval('#source', e => { e.textContent = ''; });
        const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#open')]);
        await chooser.accept(files.map(file => path.join(dir, file.name)));
        await page.waitForFunction(names => document.getElementById('source').textContent === 'read from ' + names,
            {}, files.map(file => file.name).join(', '));
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
    }
}

// The page's fields, named by the option each stands for.
async function setOptions(page, { curve = 'logistic', lapse = false, samples = '2000', seed = '1', by = '',
    exclude = false, model = '', plan = false }) {
    await page.select('#curve', curve);
    await page.select('#model', model);
    for (const [id, on] of [['#lapse', lapse], ['#exclude-interrupted', exclude], ['#plan', plan]]) {
        await page.$eval(id, (box, on) => { if (box.checked !== on) box.click(); }, on);
    }
    for (const [id, value] of [['#samples', samples], ['#seed', seed], ['#by', by]]) {
        await page.$eval(id, e => { e.value = ''; });
        if (value !== '') {
            await page.type(id, value);
        }
    }
}

function argsOf({ curve = 'logistic', lapse = false, samples = '2000', seed = '1', by = '', exclude = false,
    model = '', plan = false }) {
    return ['--curve', curve, '--samples', samples, '--seed', seed, ...(lapse ? ['--lapse'] : []),
        ...(by ? ['--by', by] : []), ...(exclude ? ['--exclude-interrupted'] : []),
        ...(model ? ['--model', model] : []), ...(plan ? ['--plan'] : [])];
}

// The plot's drawn parts, as the SVG has them: every curve's points (each observer's and the
// group's, or the plan's lines) and every disc.
function drawn(svgText) {
    const curves = [...svgText.matchAll(/<polyline[^>]* points="([^"]*)"/g)].map(m => m[1]);
    const discs = [...svgText.matchAll(/<circle cx="([^"]*)" cy="([^"]*)" r="([^"]*)"/g)].map(m => m.slice(1).join(' '));
    return { curves, discs };
}

const cases = [
    { name: 'the worked example', text: workedExample, options: {} },
    { name: 'cumulative normal, lapse fitted, 500 samples, seed 7', text: workedExample,
        options: { curve: 'normal', lapse: true, samples: '500', seed: '7' } },
    { name: 'a line it cannot read', text: 'NNNNNNYYYYYYY\n# fine so far\nNNNNNN?YYYYYY\n', options: {} },
    { name: 'a wrong number of samples', text: workedExample, options: { samples: '10' } },
    { name: 'answers that place no threshold', text: 'YYYYYYYYYYYYY\nYYYYYY-YYYYYY\n', options: {} },
    { name: 'a file opened, with a byte that is not UTF-8',
        bytes: Buffer.from('NNNNNNYYYYYYY\r\nNNNNN\xffYYYYYYY\r\n', 'latin1'), options: {} },
    { name: 'a file opened, read whole', bytes: Buffer.from(workedExample.replaceAll('\n', '\r\n')),
        options: { samples: '300' }, saved: 'threshold-runs' },
    // Many observers, as the command reads them.
    { name: 'a class in labelled lines, pasted', text: classRuns, options: { samples: '300' },
        saved: 'threshold-24-observers' },
    { name: 'several files opened, each an observer', options: { samples: '200' },
        files: [{ name: 'kim.txt', text: 'NNNNNNYNYYYYY\nNNNNNYNYYYYYY\nNNNNNNNYYYYYY\n' },
            { name: 'lou.txt', text: 'NNNNYNNYYYYYY\nNNNNNNYYNYYYY\nNNNNNYNYYYYYY\n' }] },
    { name: 'jsPsych\'s CSV opened, the observer by a column', options: { samples: '200', by: 'subject' },
        files: [{ name: 'data.csv', text: '"trial_type","subject","answers","order"\r\n' +
            '"html","s1","",""\r\n"tintmeter","s1","NNNNNNYNYYYYY","[1,2,3]"\r\n' +
            '"tintmeter","s2","NNNNYNNYYYYYY","[3,2,1]"\r\n"tintmeter","s1","NNNNYNNYYYYYY","[]"\r\n' }] },
    { name: 'a broken CSV quote in a file opened', options: {},
        files: [{ name: 'data.csv', text: '"subject","answers"\n"s01","NNNNNN-YYYYYY\n"s02","N"\n' }] },
    // The plugin's two forms of the same runs: on the page, as for the command, one report.
    { name: 'the plugin\'s CSV a row per run', options: { samples: '300', by: 'subject' },
        files: [{ name: 'data.csv', text: byRun }], keep: 'by run' },
    { name: 'the plugin\'s CSV a row per picture: the report of a row per run',
        options: { samples: '300', by: 'subject' }, files: [{ name: 'data.csv', text: byPicture }],
        sameAs: 'by run' },
    { name: 'a row per run, interrupted pictures excluded', options: { samples: '300', by: 'subject', exclude: true },
        files: [{ name: 'data.csv', text: byRun }], keep: 'by run, excluded', differsFrom: 'by run' },
    { name: 'a row per picture, interrupted pictures excluded: the report of a row per run',
        options: { samples: '300', by: 'subject', exclude: true },
        files: [{ name: 'data.csv', text: byPicture }], sameAs: 'by run, excluded' },
    { name: 'interrupted pictures excluded from pasted runs, which cannot say which were',
        text: workedExample, options: { exclude: true } },
    // Classes of the plugin's simulated observers, each report compared whole with the command's.
    ...[
        { seed: 1, observers: 6, runs: 3, options: {} },
        { seed: 2, observers: 6, runs: 3, options: {} },
        { seed: 3, observers: 6, runs: 4, options: { samples: '1000', seed: '5' } },
        { seed: 4, observers: 6, runs: 5, options: { curve: 'normal', lapse: true, samples: '500' } },
        { seed: 5, observers: 12, runs: 2, options: { samples: '500' } },
        { seed: 6, observers: 1, runs: 4, options: {}, plain: true },
    ].map(k => ({
        name: `the plugin's simulation, seed ${k.seed}: ${k.observers} observer${k.observers > 1 ? 's' : ''} ` +
            `of ${k.runs} runs, options ${JSON.stringify(k.options)}`,
        text: pluginClass(k.seed, k.observers, k.runs, !k.plain), options: k.options })),
    // The group as a mixed model, which the report holds from six observers on, or with
    // --model mixed. Its search (LBFGS++) ends by a line search that gives up near the minimum,
    // by throwing, on every one of these classes: a page built without exceptions stops there.
    { name: 'the mixed model: the class of docs/threshold.md, the default options', text: classRuns, options: {},
        keep: 'class, default' },
    { name: 'the mixed model left out: the class of docs/threshold.md, --model summary', text: classRuns,
        options: { model: 'summary' }, differsFrom: 'class, default' },
    { name: 'the mixed model: 30 observers of 6 runs, each with a threshold and slope of their own',
        text: differingClass(30, 30, 6), options: {} },
    { name: 'the mixed model: 24 overdispersed observers of 10 runs', options: {},
        text: differingClass(24, 24, 10, { jitter: 0.8 }) },
    { name: 'the mixed model: 200 observers of 10 runs, 100 samples', text: differingClass(200, 200, 10),
        options: { samples: '100' } },
    { name: 'the mixed model asked for below six observers, one of them of a single run, --model mixed',
        text: differingClass(4, 4, o => (o === 2 ? 1 : 5)), options: { model: 'mixed' } },
    { name: 'the mixed model of cumulative normals, five observers, --curve normal --model mixed',
        text: differingClass(5, 5, 8), options: { curve: 'normal', model: 'mixed' } },
    // Planning: the table after the report and, in the plot's place, the plan drawn.
    { name: 'a plan for one observer: the worked example, --plan', text: workedExample,
        options: { plan: true }, drawsPlan: true },
    { name: 'a plan for a class, from its mixed model: five observers, --plan', text: differingClass(5, 5, 8),
        options: { plan: true, samples: '200' }, drawsPlan: true },
    { name: 'no plan where the mixed model is left out: --plan --model summary, the fit drawn',
        text: differingClass(5, 5, 8), options: { plan: true, model: 'summary', samples: '200' } },
];

const session = await launch(opts.browser, {});
const page = session.page;
const requests = [];
page.on('request', request => requests.push(request.url()));
await page.goto(fileUrl(opts.page), { waitUntil: 'load' });

// Reports the page showed, kept by the cases that name them for those after to compare with.
const kept = {};

async function fitCase(c) {
    const expected = command(c.fitted ?? c);
    const fits = await page.evaluate(() => Number(document.documentElement.dataset.fits));
    await giveRuns(c);
    if (c.after) {
        await c.after();
    }
    await setOptions(page, c.options);
    await page.click('#fit');
    await page.waitForFunction(n => Number(document.documentElement.dataset.fits) > n &&
        document.documentElement.dataset.busy === 'false', { timeout: 120000 }, fits);
    const shown = await page.evaluate(() => ({
        status: Number(document.documentElement.dataset.status),
        report: document.getElementById('result').hidden ? '' : document.getElementById('report').textContent,
        message: document.getElementById('message').hidden ? '' : document.getElementById('message').textContent,
        svg: document.querySelector('#plot svg') ? new XMLSerializer().serializeToString(document.querySelector('#plot svg')) : '',
        milliseconds: Number(document.documentElement.dataset.milliseconds),
    }));
    checkEqual(shown.status, expected.status, 'exit status');
    checkEqual(shown.message, expected.message, 'message');
    if (shown.report !== expected.report) {
        throw new Error(`the report differs from the command's\n--- page\n${shown.report}--- command\n${expected.report}`);
    }
    if (expected.status === 0 || expected.status === 3) {
        const [onPage, fromCommand] = [drawn(shown.svg), drawn(expected.svg)];
        check(onPage.discs.length > 0, 'no points in the plot');
        checkEqual(onPage.discs, fromCommand.discs, 'the plot\'s discs');
        checkEqual(onPage.curves, fromCommand.curves, 'the curves\' points');
        check(expected.status === 3 || onPage.curves.length > 0, 'no fitted curve drawn');
        // The caption says what is drawn: the plan, where the command drew one, else the fit.
        checkEqual(await page.$eval('#caption', e => e.dataset.text), c.drawsPlan ? 'planCaption' : 'caption',
            'the plot\'s caption');
    } else {
        checkEqual(shown.svg, '', 'a plot for input not fitted');
    }
    if (expected.status === 0) {
        console.log(`     fitted in the page in ${shown.milliseconds.toFixed(0)} ms`);
    }
    if (c.keep) {
        kept[c.keep] = shown.report;
    }
    if (c.sameAs) {
        check(kept[c.sameAs] !== undefined, `no report of the case "${c.sameAs}" to compare with`);
        if (shown.report !== kept[c.sameAs]) {
            throw new Error(`the report differs from ${c.sameAs}'s\n--- this\n${shown.report}--- ${c.sameAs}\n${kept[c.sameAs]}`);
        }
    }
    if (c.differsFrom) {
        check(kept[c.differsFrom] !== undefined && shown.report !== kept[c.differsFrom],
            `the report is ${c.differsFrom}'s, or there is none of it`);
    }
    if (c.saved) {
        const names = await page.evaluate(() => [document.getElementById('save-report').download,
            document.getElementById('save-svg').download]);
        checkEqual(names, [c.saved + '.txt', c.saved + '.svg'], 'the saved files\' names');
    }
}

// In each of the experiment's languages the page speaks it, and the report stays the command's.
const headings = { ja: '反応から閾値を求める', de: 'Schwelle aus den Antworten',
    en: 'Threshold from the answers', es: 'Umbral a partir de las respuestas',
    fr: 'Seuil à partir des réponses' };
async function languagesCase() {
    for (const [language, heading] of Object.entries(headings)) {
        await page.goto(fileUrl(opts.page) + '?lang=' + language, { waitUntil: 'load' });
        await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
        // An element left empty, or in Japanese where the page is not (the source shown for a
        // translation missing), or the other way round.
        const shown = await page.evaluate(() => ({ lang: document.documentElement.lang,
            heading: document.querySelector('h1').textContent,
            untranslated: [...document.querySelectorAll('[data-text]')].filter(e => e.textContent.trim() === '' ||
                /[\u3040-\u30ff\u4e00-\u9fff]/.test(e.textContent) !== (document.documentElement.lang === 'ja')).length }));
        checkEqual(shown, { lang: language, heading, untranslated: 0 }, `the page in ${language}`);
    }
    // Japanese, where the browser asks for none of the five; the report as the command's.
    await page.goto(fileUrl(opts.page) + '?lang=pt', { waitUntil: 'load' });
    await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
    checkEqual(await page.evaluate(() => document.documentElement.lang), 'ja', 'the page for Portuguese');
    await fitCase({ text: workedExample, options: { samples: '200' }, saved: 'threshold-pasted-runs' });
}

// What the page reads, and which input it fits. Files larger than it reads are made in the page
// (a File of that size, given to the Open button's input), and the page's every reading of a
// file is noted: a file refused must not have been read at all, nor any of those opened with it.
const mostBytes = 10 * 1000 * 1000;
async function offerFiles(sizes) {
    return page.evaluate(async (sizes) => {
        if (!window.readNames) {
            window.readNames = [];
            const read = Blob.prototype.arrayBuffer;
            Blob.prototype.arrayBuffer = function () {
                window.readNames.push(this.name);
                return read.call(this);
            };
        }
        window.readNames.length = 0;
        // Made of one megabyte's blob many times over, which the browser need not copy.
        const chunk = 1000 * 1000;
        const megabyte = new Blob([new Uint8Array(chunk).fill(0x4e)]);
        const transfer = new DataTransfer();
        for (const [name, size] of sizes) {
            const parts = Array(Math.floor(size / chunk)).fill(megabyte);
            parts.push(megabyte.slice(0, size % chunk));
            transfer.items.add(new File(parts, name, { type: 'text/plain' }));
        }
        const input = document.getElementById('file');
        input.files = transfer.files;
        input.dispatchEvent(new Event('change'));
    }, sizes);
}
const shownInput = () => page.evaluate(() => ({ source: document.getElementById('source').textContent,
    back: !document.getElementById('back').hidden, message: document.getElementById('message').hidden ? ''
        : document.getElementById('message').textContent, read: window.readNames ?? [] }));
const refusals = [
    { name: 'a file one byte over the limit', sizes: [['big.txt', mostBytes + 1]], names: 'big.txt' },
    { name: 'a file of 200 MB', sizes: [['huge.csv', 200 * 1000 * 1000]], names: 'huge.csv' },
    { name: 'files under the limit each, over it together: the one that passes it named',
        sizes: [['a.txt', 4 * 1000 * 1000], ['b.txt', 4 * 1000 * 1000], ['c.txt', 4 * 1000 * 1000]], names: 'c.txt' },
].map(r => ({ ...r, name: 'refused unread: ' + r.name, refusal: true }));
async function refusalCase(c) {
    const before = await shownInput();
    await offerFiles(c.sizes);
    await page.waitForFunction(() => !document.getElementById('message').hidden);
    checkEqual(await shownInput(), { ...before, message: `${c.names}: this page reads 10 MB at most, all ` +
        'files together. Fit larger input with tintmeter-threshold.', read: [] }, 'the page after the refusal');
}

// Files opened, then the text typed over: the text is what is fitted, and the page says so beside
// a way back to the files, which then are fitted again.
const kimAndLou = [{ name: 'kim.txt', text: 'NNNNNNYNYYYYY\nNNNNNYNYYYYYY\nNNNNNNNYYYYYY\n' },
    { name: 'lou.txt', text: 'NNNNYNNYYYYYY\nNNNNNNYYNYYYY\nNNNNNYNYYYYYY\n' }];
const typed = 'NNNNNNYYYYYYY\nNNNNNYNYYYYYY\nNNNNYNYNYYYYY\n';
async function typeOver() {
    await page.$eval('#runs', area => { area.focus(); area.select(); });
    await page.keyboard.type(typed);
    const { read, ...shown } = await shownInput();
    checkEqual(shown, { source: 'The edited text is fitted, not the files opened (kim.txt, lou.txt).',
        back: true, message: '' }, 'what the page says of the typed text');
    checkEqual(await page.$eval('#runs', area => area.value), typed, 'the text typed');
}
const typedOver = [
    { name: 'files opened, a file too large refused: the files opened still fitted', files: kimAndLou,
        options: { samples: '200' }, after: () => refusalCase(refusals[0]) },
    { name: 'files opened, then the text typed over: the text fitted', files: kimAndLou,
        options: { samples: '200' }, after: typeOver, fitted: { text: typed, options: { samples: '200' } } },
    { name: 'files opened, the text typed over, then back to the files: the files fitted', files: kimAndLou,
        options: { samples: '200' }, after: async () => {
            await typeOver();
            await page.click('#back');
            const { read, ...shown } = await shownInput();
            checkEqual(shown, { source: 'read from kim.txt, lou.txt', back: false, message: '' },
                'the page back to the files');
        } },
];

// The last case closes the browser, whatever the others did: runCases ends the process.
await runCases([...cases, ...refusals, ...typedOver, { name: 'five languages', languages: true },
    { name: 'nothing sent, nothing stored', last: true }], async c => {
    if (c.languages) {
        return languagesCase();
    }
    if (c.refusal) {
        return refusalCase(c);
    }
    if (!c.last) {
        return fitCase(c);
    }
    try {
        const stored = await page.evaluate(async () => ({
            cookie: document.cookie,
            localStorage: localStorage.length,
            sessionStorage: sessionStorage.length,
            indexedDB: indexedDB.databases ? (await indexedDB.databases()).map(d => d.name) : [],
            caches: window.caches ? await caches.keys().catch(() => []) : [],
        }));
        checkEqual(stored, { cookie: '', localStorage: 0, sessionStorage: 0, indexedDB: [], caches: [] },
            'storage after the fits');
        // The page's own file, and the worker made from its own script.
        const pageUrl = fileUrl(opts.page);
        checkEqual(requests.filter(url => url.split('?')[0] !== pageUrl && !url.startsWith('blob:')), [], 'requests');
    } finally {
        await session.close();
    }
});
