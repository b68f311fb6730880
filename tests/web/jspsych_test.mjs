// The jsPsych plugin in jsPsych 8.3.0 (from the committed lock), in a host's study served the
// way a lab serves one: from a web server, under a policy of script-src 'self'
// 'wasm-unsafe-eval', the study's own script a file beside the page. Two trials are two runs
// answered by keys with no click, every picture identified by its pixels among the desktop's
// fourteen, and the two rows of data must say exactly what was shown and pressed; the reference
// is pixel for pixel at display scales 1, 1.5 and 2 inside jsPsych's centred layout; simulation
// gives rows of the same shape; the packed npm package, installed beside jsPsych into a fresh
// project, runs as an ES module; and nothing asks for anything the study did not serve.
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { TintmeterPage, options, runCases, check, checkEqual, readStimulusSet, findImage, press, asksBeforeLeaving } from './harness.mjs';

// --page: the classic script (build-web/jspsych-tintmeter.js); the npm package `npm pack` made is
// found beside it.
const opts = options();
const packed = fs.readdirSync(path.dirname(opts.page)).filter(f => /^jspsych-tintmeter-.*\.tgz$/.test(f));
if (packed.length !== 1) throw new Error(`no one npm package beside ${opts.page}: ${packed}; run scripts/web.sh`);
const tarball = path.join(path.dirname(opts.page), packed[0]);
const set = readStimulusSet(opts.stimuli);
const levels = ['00', '05', '10', '15', '20', '25', '30', '35', '40', '45', '50', '55', '60'];
const modules = path.resolve(process.env.TINTMETER_WEB_MODULES, 'node_modules');
const policy = "script-src 'self' 'wasm-unsafe-eval'";

// The study's files, by path; `scripts` are loaded by the page in order, `extraPolicy` adds to
// the script-src of the policy (the ES module study's import map, by its digest).
function study({ scripts, head = '', extraPolicy = '' }) {
    const files = {
        '/jspsych.css': fs.readFileSync(path.join(modules, 'jspsych/css/jspsych.css')),
        '/jspsych.js': fs.readFileSync(path.join(modules, 'jspsych/dist/index.browser.min.js')),
        '/jspsych-tintmeter.js': fs.readFileSync(opts.page),
    };
    const tags = scripts.map(s => (typeof s === 'string' ? `<script src="${s}"></script>`
        : `<script type="module" src="${s.module}"></script>`)).join('\n');
    files['/index.html'] = `<!DOCTYPE html><html><head><meta charset="utf-8">
<link rel="stylesheet" href="jspsych.css">${head}
${tags}</head><body></body></html>`;
    return { files, policy: `${policy}${extraPolicy}` };
}

// The host's experiment: keeps the rows where the test reads them once the study is over.
const experiment = (timeline, run = 'run') => `
const jsPsych = initJsPsych({ on_finish: () => { window.__rows = jsPsych.data.get().values(); } });
window.__jsPsych = jsPsych;
jsPsych.${run}(${timeline});
`;

// Serves `site` on the loopback with its policy as a header; counts every path asked for.
async function serve(site) {
    const hits = [];
    const server = http.createServer((request, response) => {
        const url = new URL(request.url, 'http://x');
        hits.push(url.pathname);
        const body = site.files[url.pathname === '/' ? '/index.html' : url.pathname];
        if (!body) {
            response.statusCode = 404;
            response.end();
            return;
        }
        const type = url.pathname.endsWith('.html') ? 'text/html' : url.pathname.endsWith('.css') ? 'text/css'
            : 'text/javascript';
        response.setHeader('Content-Type', `${type}; charset=utf-8`);
        response.setHeader('Content-Security-Policy', site.policy);
        response.end(body);
    });
    await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
    return { origin: `http://127.0.0.1:${server.address().port}`, hits, close: () => server.close() };
}

// Opens the study at `scale` and waits for the form's first picture (unless `wait` is false);
// requests and policy violations are recorded, and `prepare` runs ahead of the study's scripts.
async function openStudy(site, scale, wait = true, prepare = null) {
    const server = await serve(site);
    try {
        const t = await TintmeterPage.open(opts.browser, opts, { scale, width: 1401, height: 1300 }, {
            url: `${server.origin}/index.html`, ids: 'tintmeter-',
            beforeLoad: async page => {
                await page.evaluateOnNewDocument(() => {
                    window.__violations = [];
                    document.addEventListener('securitypolicyviolation',
                        e => window.__violations.push(`${e.effectiveDirective} ${e.blockedURI}`));
                });
                if (prepare) await page.evaluateOnNewDocument(prepare);
                const requests = [];
                page.on('request', request => requests.push(request.url()));
                return requests;
            },
            wait,
        });
        t.server = server;
        return t;
    } catch (error) {
        server.close();
        throw error;
    }
}

async function closeStudy(t) {
    await t.close();
    t.server.close();
}

// Only the study's own files were asked for, nothing refused by the policy.
async function checkNothingElse(t, site) {
    const served = Object.keys(site.files);
    const foreign = t.requests.filter(url => !/^(data|blob):/.test(url) &&
        !served.some(file => url === t.server.origin + file) && url !== `${t.server.origin}/favicon.ico`);
    checkEqual(foreign, [], 'requests other than the study\'s files');
    const strange = t.server.hits.filter(hit => !served.includes(hit) && hit !== '/favicon.ico');
    checkEqual(strange, [], 'paths asked of the server beyond the study\'s files');
    checkEqual(await t.page.evaluate(() => window.__violations), [], 'policy violations');
}

async function rows(t) {
    await t.page.waitForFunction(() => window.__rows, { timeout: 60000 });
    return t.page.evaluate(() => window.__rows);
}

// Presses `key` and waits for the picture to be drawn anew and for the frame that carries it:
// a key before that frame answers a picture not yet on screen, which has no response time.
async function pressAndWait(t, key) {
    const before = await t.paints();
    await press(t, key);
    await t.waitForPaints(before + 1);
    await t.page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => resolve())));
}

// One run by keys from the reference on show at `at`: Y to start, the answers, each picture
// identified first. Returns what the row must say.
async function answerRun(t, answers, at, { held = false } = {}) {
    checkEqual((await t.state()).focus, 'start', 'focus at the start of a trial, no click made');
    // A trial reopens the form of the one before it: nothing of that run may be left on it.
    checkEqual((await t.grid())[1].slice(1).join(''), '', 'the grid at the start of a trial');
    check(!(await t.page.evaluate(() => {
        const next = document.getElementById('tintmeter-next');
        return !next.hidden && getComputedStyle(next).display !== 'none';
    })), 'the next-run button shown at the start of a trial');
    await pressAndWait(t, 'y');
    const order = [], responses = [];
    for (const [i, key] of answers.entries()) {
        const { key: level } = await t.shown(set, at);
        check(level && level !== '100', `presentation ${i + 1}: ${level ? 'the reference' : 'no stimulus image'} on show`);
        order.push(level);
        if (held && i === 0 && t.name === 'chromium') {
            // Held down until it repeats: one answer, then nothing until it is let go.
            const before = await t.paints();
            await t.page.keyboard.down(key);
            await t.waitForPaints(before + 1);
            await t.page.keyboard.down(key);
            await t.page.keyboard.down(key);
            await t.page.keyboard.up(key);
            await t.page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => setTimeout(resolve, 200))));
            checkEqual(await t.paints(), before + 1, 'pictures after a held key');
        } else {
            await pressAndWait(t, key);
        }
        responses.push(key.startsWith('ime:') ? key.slice(7) : key.toUpperCase());
    }
    checkEqual([...order].sort(), levels, 'levels shown in a run');
    checkEqual((await t.shown(set, at)).key, '100', 'picture after the thirteenth answer');
    checkEqual((await t.state()).focus, 'next', 'focus after the run');
    const answersLine = levels.map(level => responses[order.indexOf(level)]).join('');
    checkEqual((await t.grid())[1].slice(1).join(''), answersLine, 'the grid after the run');
    return { answers: answersLine, order: order.join(' '), responses: responses.join('') };
}

function checkRow(row, expected, what) {
    checkEqual(row.trial_type, 'tintmeter', `${what}: trial_type`);
    for (const field of ['answers', 'order', 'responses', 'language', 'exact_pixels'])
        checkEqual(row[field], expected[field], `${what}: ${field}`);
    const rts = row.rt.split(' ');
    checkEqual(rts.length, 13, `${what}: response times`);
    check(rts.every(rt => /^\d+$/.test(rt) && Number(rt) < 60000), `${what}: response times ${row.rt}`);
    check(Math.abs(row.device_pixel_ratio - expected.device_pixel_ratio) < 0.02,
        `${what}: device_pixel_ratio ${row.device_pixel_ratio}`);
}

// The shape every row has, real or simulated: the answers in the grid's order follow from the
// order and the responses.
function checkShape(row, what) {
    check(/^[YN]{13}$/.test(row.responses), `${what}: responses ${row.responses}`);
    const order = row.order.split(' ');
    checkEqual([...order].sort(), levels, `${what}: order`);
    checkEqual(row.answers, levels.map(level => row.responses[order.indexOf(level)]).join(''), `${what}: answers`);
    // A key that came before the frame carrying its picture has no time: "-" (a simulation's
    // timed keys can bunch up on a busy machine).
    check(/^((\d+|-) ){12}(\d+|-)$/.test(row.rt), `${what}: rt ${row.rt}`);
}

const twoRuns = `[{ type: jsPsychTintmeter, language: 'ja' }, { type: jsPsychTintmeter, language: 'ja', show_answers: true }]`;
const classicSite = study({ scripts: ['jspsych.js', 'jspsych-tintmeter.js', 'experiment.js'] });
classicSite.files['/experiment.js'] = experiment(twoRuns);

const firstRun = ['Y', 'n', 'y', 'ime:KeyN', 'N', 'y', 'Y', 'n', 'Y', 'y', 'N', 'n', 'Y'];
const secondRun = ['n', 'N', 'ime:KeyY', 'y', 'Y', 'n', 'n', 'Y', 'N', 'y', 'n', 'Y', 'N'];

const cases = [
    { name: 'scale 1: reference pixel for pixel', scale: 1 },
    { name: 'scale 1.5: two runs by keys, two rows', scale: 1.5, runs: true },
    { name: 'scale 2: reference pixel for pixel', scale: 2 },
    { name: 'simulation, data-only and visual', simulate: true },
    { name: 'npm package as an ES module', module: true },
    { name: '1366 x 768 laptop: the form scrolls, the status and focus stay in view', laptop: true },
    { name: 'the example study', example: true },
].map(c => ({ ...c, name: `${opts.browser} ${c.name}` }));

async function referenceAt(t, scale) {
    const s = await t.state();
    check(Math.abs(s.dpr / scale - 1) < 0.02, `devicePixelRatio ${s.dpr}, expected ${scale}`);
    check(!s.noExact, 'the form says 1:1 device pixels cannot be had');
    const { image, near } = await t.shot(null);
    const at = findImage(image, set.get('100'), near);
    if (!at) t.keep(image, `plugin-scale${scale}`);
    check(at, `the reference is not on screen pixel for pixel near (${near.x}, ${near.y})`);
    return s;
}

await runCases(cases, async c => {
    if (c.simulate) return simulation();
    if (c.module) return esModule();
    if (c.laptop) return laptop();
    if (c.example) return example();
    const t = await openStudy(classicSite, c.scale);
    try {
        await referenceAt(t, c.scale);
        // The viewport the plugin tells a study it needs is the form's size as drawn.
        const size = await t.page.evaluate(() => {
            const r = document.getElementById('tintmeter-form').getBoundingClientRect();
            return [[r.width, r.height], jsPsychTintmeter.minimumViewport()];
        });
        checkEqual([size[1].width, size[1].height], size[0], 'minimumViewport() against the form as drawn');
        // Inside jsPsych's own layout, which centres its content: the window is an odd width, so
        // the form's offset is not a whole pixel.
        const placed = await t.page.evaluate(() => {
            const form = document.querySelector('.jspsych-content #tintmeter-form');
            return form && form.getBoundingClientRect().x;
        });
        const device = placed * c.scale;
        check(placed !== null && (placed !== Math.round(placed) || device !== Math.round(device)),
            `the form inside jsPsych's content at x ${placed}`);
        if (!c.runs) return;
        const first = await t.shown(set);
        checkEqual(first.key, '100', 'picture at the start');
        const expected1 = await answerRun(t, firstRun, first.at, { held: true });
        check(await asksBeforeLeaving(t), 'leaving the study in the middle of a trial was not asked about');
        await pressAndWait(t, 'Enter'); // the next trial's reference
        const expected2 = await answerRun(t, secondRun, first.at);
        await t.page.keyboard.press(' ');
        const data = await rows(t);
        check(!(await asksBeforeLeaving(t)), 'leaving the study once it is over was asked about');
        checkEqual(data.length, 2, 'rows');
        const common = { language: 'ja', exact_pixels: true, device_pixel_ratio: c.scale };
        checkRow(data[0], { ...common, ...expected1 }, 'first row');
        checkRow(data[1], { ...common, ...expected2 }, 'second row');
        data.forEach((row, i) => checkShape(row, `row ${i + 1}`));
        check(data[0].order !== data[1].order, 'the second run repeated the first order');
        // jsPsych's CSV carries the row flat: one field per column, no JSON inside.
        const csv = await t.page.evaluate(() => window.__jsPsych.data.get().csv());
        check(csv.includes(`"${expected1.answers}"`) && csv.includes(`"${expected2.order}"`), 'answers and order in the CSV');
        await checkNothingElse(t, classicSite);
    } finally {
        await closeStudy(t);
    }
});

// A run by keys without looking: Y to start, thirteen answers, each waiting for its picture.
async function runBlind(t, keys = 'ynynynynynyny') {
    await pressAndWait(t, 'y');
    for (const key of keys) await pressAndWait(t, key);
}

// A laptop's window, smaller than the form: the page scrolls as the window does, and at the end
// of the run the status and the focused next-run button are on screen, not below the fold.
async function laptop() {
    const server = await serve(classicSite);
    let t;
    try {
        t = await TintmeterPage.open(opts.browser, opts, { scale: 1, width: 1366, height: 768 }, {
            url: `${server.origin}/index.html`, ids: 'tintmeter-' });
        t.server = server;
        const fits = await t.page.evaluate(() => {
            const need = jsPsychTintmeter.minimumViewport();
            return innerWidth >= need.width && innerHeight >= need.height;
        });
        check(!fits, 'the laptop window held the whole form: the case shows nothing');
        await runBlind(t);
        const seen = await t.page.evaluate(() => ['status', 'next'].map(id => {
            const r = document.getElementById(`tintmeter-${id}`).getBoundingClientRect();
            return r.top >= 0 && r.left >= 0 && r.bottom <= innerHeight && r.right <= innerWidth;
        }));
        checkEqual(seen, [true, true], 'the status and the next-run button in view after the run');
        checkEqual((await t.state()).focus, 'next', 'focus after the run');
    } finally {
        if (t) await t.close();
        server.close();
    }
}

// The example study of docs/jspsych.md as a lab would serve it, its node_modules as `npm
// install` lays them out: full screen, the window checked, the instructions, two runs by keys.
async function example() {
    const dir = new URL('../../web/jspsych_example/', import.meta.url).pathname;
    const site = { files: {}, policy };
    for (const file of fs.readdirSync(dir)) site.files[`/${file}`] = fs.readFileSync(path.join(dir, file));
    const html = site.files['/index.html'].toString();
    for (const [, src] of html.matchAll(/(?:src|href)="(node_modules\/[^"]+)"/g)) {
        site.files[`/${src}`] = src.startsWith('node_modules/jspsych-tintmeter/')
            ? fs.readFileSync(opts.page) : fs.readFileSync(path.join(modules, src.slice('node_modules/'.length)));
    }
    // A headless browser's full screen is a screen of 800 x 600 it has not got: here the request
    // is granted and the window stays the size it is, as on a screen as large as the window.
    const t = await openStudy(site, 1, false, () => {
        Element.prototype.requestFullscreen = () => Promise.resolve();
    });
    try {
        await t.page.waitForSelector('#jspsych-fullscreen-btn', { timeout: 30000 });
        await t.page.click('#jspsych-fullscreen-btn');
        await t.page.waitForFunction(() => document.body.textContent.includes('space bar'), { timeout: 30000 })
            .catch(async error => { throw new Error(`${error.message}: the page says ${await t.page.evaluate(() => document.body.textContent)}`); });
        await t.page.keyboard.press(' ');
        await t.waitForPaints(1);
        await runBlind(t);
        await pressAndWait(t, 'Enter');
        await runBlind(t, 'nnnnnnnyyyyyy');
        await t.page.keyboard.press('Enter');
        await t.page.waitForFunction(() => jsPsych.getProgress().percent_complete === 100, { timeout: 30000 });
        const data = await t.page.evaluate(() => jsPsych.data.get().filter({ trial_type: 'tintmeter' }).values());
        checkEqual(data.length, 2, 'rows of the two runs');
        data.forEach((row, i) => checkShape(row, `row ${i + 1}`));
        checkEqual(data.map(row => row.responses), ['ynynynynynyny', 'nnnnnnnyyyyyy'].map(r => r.toUpperCase()), 'responses');
        await checkNothingElse(t, site);
    } finally {
        await closeStudy(t);
    }
}

// jsPsych.simulate: data-only gives rows without drawing anything; visual runs the trial and
// presses its keys.
async function simulation() {
    // Visual mode waits out its made-up participant's response times: one run is enough there.
    for (const [mode, runs] of [['data-only', 2], ['visual', 1]]) {
        const site = study({ scripts: ['jspsych.js', 'jspsych-tintmeter.js', 'experiment.js'] });
        site.files['/experiment.js'] = experiment(
            `[{ type: jsPsychTintmeter, language: 'en', repetitions: ${runs}, timeline: [{}] }], '${mode}'`, 'simulate');
        const t = await openStudy(site, 1, false);
        try {
            const data = await rows(t);
            checkEqual(data.length, runs, `${mode}: rows`);
            data.forEach((row, i) => {
                checkShape(row, `${mode} row ${i + 1}`);
                checkEqual([row.trial_type, row.language, row.exact_pixels], ['tintmeter', 'en', true], `${mode} row ${i + 1}`);
            });
            if (mode === 'data-only')
                checkEqual(await t.paints(), 0, 'pictures drawn in a data-only simulation');
            else
                check(await t.paints() >= 15, 'a visual simulation drew every picture');
            await checkNothingElse(t, site);
        } finally {
            await closeStudy(t);
        }
    }
}

// The package as `npm pack` made it, installed into a fresh project beside jspsych@8.3.0: Node
// resolves it both ways, import and require, from the fields of its package.json; and a study
// imports it as an ES module through an import map, jsPsych's own ES build standing in through
// its browser build (whose CommonJS dependencies a browser cannot import without a bundler).
// One run by keys.
async function esModule() {
    const project = fs.mkdtempSync(path.join(os.tmpdir(), 'tintmeter-npm-'));
    try {
        fs.writeFileSync(path.join(project, 'package.json'), JSON.stringify({ name: 'study', private: true }));
        // jsPsych as the committed lock has it, from npm's cache where the tests' own install put it.
        execFileSync('npm', ['install', '--prefer-offline', '--no-audit', '--no-fund', '--ignore-scripts',
            '--loglevel=error', 'jspsych@8.3.0', path.resolve(tarball)], { cwd: project, stdio: 'inherit' });
        const resolved = execFileSync('node', ['--input-type=module', '-e', `
            import { createRequire } from 'node:module';
            globalThis.window = globalThis; // jsPsych itself expects a browser's global
            const { ParameterType } = await import('jspsych');
            const imported = (await import('jspsych-tintmeter')).default;
            const required = createRequire(process.cwd() + '/')('jspsych-tintmeter');
            console.log(JSON.stringify([imported.info.name, required.info.name,
                imported.info.parameters.show_answers.type === ParameterType.BOOL,
                Object.keys(imported.info.data)]));`], { cwd: project, encoding: 'utf8' });
        checkEqual(JSON.parse(resolved), ['tintmeter', 'tintmeter', true,
            ['answers', 'order', 'responses', 'rt', 'language', 'device_pixel_ratio', 'exact_pixels']],
            'the package imported and required in Node');
        const installed = dir => fs.readFileSync(path.join(project, 'node_modules', dir));
        const manifest = JSON.parse(installed('jspsych-tintmeter/package.json'));
        const map = JSON.stringify({ imports: { jspsych: '/jspsych.mjs', 'jspsych-tintmeter': '/tintmeter.mjs' } });
        const digest = crypto.createHash('sha256').update(map).digest('base64');
        const site = study({ scripts: ['jspsych.js', { module: 'experiment.mjs' }],
            head: `<script type="importmap">${map}</script>`, extraPolicy: ` 'sha256-${digest}'` });
        site.files['/jspsych.mjs'] = 'export const { initJsPsych, ParameterType } = window.jsPsychModule;\n';
        site.files['/tintmeter.mjs'] = installed(`jspsych-tintmeter/${manifest.exports.import}`);
        site.files['/experiment.mjs'] = `import { initJsPsych } from 'jspsych';
import jsPsychTintmeter from 'jspsych-tintmeter';
${experiment(`[{ type: jsPsychTintmeter, language: 'ja' }]`)}`;
        delete site.files['/jspsych-tintmeter.js'];
        const t = await openStudy(site, 1);
        try {
            await referenceAt(t, 1);
            const { at } = await t.shown(set);
            const expected = await answerRun(t, firstRun, at);
            await t.page.keyboard.press('Enter');
            const data = await rows(t);
            checkEqual(data.length, 1, 'rows');
            checkRow(data[0], { language: 'ja', exact_pixels: true, device_pixel_ratio: 1, ...expected }, 'row');
            await checkNothingElse(t, site);
        } finally {
            await closeStudy(t);
        }
    } finally {
        fs.rmSync(project, { recursive: true, force: true });
    }
}
