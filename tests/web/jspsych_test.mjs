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
import { execFileSync, spawnSync } from 'node:child_process';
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
    checkEqual(row.rts.length, 13, `${what}: response times`);
    check(row.rts.every((rt, i) => row.responses[i] === '-' ? rt === null : Number.isInteger(rt) && rt < 60000),
        `${what}: response times ${JSON.stringify(row.rts)}`);
    check(Number.isInteger(row.rt), `${what}: rt ${row.rt}, the press that ended the trial`);
    check(Math.abs(row.device_pixel_ratio - expected.device_pixel_ratio) < 0.02,
        `${what}: device_pixel_ratio ${row.device_pixel_ratio}`);
}

// The shape every row has, real or simulated: the answers in the grid's order follow from the
// order and the responses.
function checkShape(row, what) {
    check(/^[YN-]{13}$/.test(row.responses), `${what}: responses ${row.responses}`);
    const order = row.order.split(' ');
    checkEqual([...order].sort(), levels, `${what}: order`);
    checkEqual(row.levels, order.map(Number), `${what}: levels in line with order`);
    checkEqual(row.answers, levels.map(level => row.responses[order.indexOf(level)]).join(''), `${what}: answers`);
    // Every per-picture field has a place for each picture shown. A key that came before the
    // frame carrying its picture has no time: null (a simulation's timed keys can bunch up on a
    // busy machine); so has a picture passed over.
    checkEqual([row.rts.length, row.interrupted.length], [13, 13], `${what}: per-picture fields`);
    check(row.rts.every(rt => rt === null || Number.isInteger(rt)), `${what}: rts ${JSON.stringify(row.rts)}`);
    check(row.rts.every((rt, i) => row.responses[i] !== '-' || rt === null), `${what}: a time for a picture passed over`);
    checkEqual(row.passed_over, [...row.responses].filter(r => r === '-').length, `${what}: passed_over`);
    checkEqual(row.interruptions, row.interrupted.filter(Boolean).length, `${what}: interruptions`);
    for (const field of ['rt', 'run', 'picture_px', 'screen_width', 'viewport_height', 'frames_missed'])
        check(row[field] === null || typeof row[field] === 'number', `${what}: ${field} ${row[field]} is no number`);
}

// The window's own layout, as a lab that wants the desktop's form asks for it.
const twoRuns = `[{ type: jsPsychTintmeter, language: 'ja', layout: 'window' }, { type: jsPsychTintmeter, language: 'ja', show_answers: true, layout: 'window' }]`;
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
    { name: "host's layout, 1280 x 720 at 1.5: admitted one to one, pictures passed over in line, Enter kept from the next trial",
      host: { scale: 1.5, width: 1280, height: 720, end: 'Enter' } },
    { name: "host's layout, 1536 x 864 at 1.25: Space held to end the trial, kept from the next trial",
      host: { scale: 1.25, width: 1536, height: 864, end: ' ', held: true } },
    { name: "host's layout on participants' screens: one to one, refused with advice, or reduced", screens: true },
    { name: 'a tab hidden and full screen left mid-run are recorded', interruptions: true },
    ...(opts.browser === 'chromium' ? [{ name: 'full screen left and entered again mid-run: the form laid out anew, in view, the keys still working', refit: true }] : []),
    { name: 'a seeded study repeats its orders', seeded: true },
    ...(opts.browser === 'chromium' ? [{ name: 'touch answers in touch emulation, each counted once', touch: true }] : []),
    { name: 'the long form read by tintmeter-threshold gives the rows\' report', longForm: true },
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
    if (c.host) return hostRun(c.host);
    if (c.screens) return screens();
    if (c.interruptions) return interruptions();
    if (c.seeded) return seeded();
    if (c.touch) return touch();
    if (c.refit) return refit();
    if (c.longForm) return longFormReport();
    const t = await openStudy(classicSite, c.scale);
    try {
        await referenceAt(t, c.scale);
        // The viewport the plugin tells a study it needs is the form's size as drawn.
        const size = await t.page.evaluate(() => {
            const r = document.getElementById('tintmeter-form').getBoundingClientRect();
            return [[r.width, r.height], jsPsychTintmeter.minimumViewport(undefined, { layout: 'window' })];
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
            const need = jsPsychTintmeter.minimumViewport(undefined, { layout: 'window' });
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
        const [importedName, requiredName, typed, fields] = JSON.parse(resolved);
        checkEqual([importedName, requiredName, typed], ['tintmeter', 'tintmeter', true],
            'the package imported and required in Node');
        check(['answers', 'order', 'levels', 'responses', 'rts', 'rt', 'exact_pixels'].every(f => fields.includes(f)),
            `the data fields in Node: ${fields}`);
        const installed = dir => fs.readFileSync(path.join(project, 'node_modules', dir));
        const manifest = JSON.parse(installed('jspsych-tintmeter/package.json'));
        const map = JSON.stringify({ imports: { jspsych: '/jspsych.mjs', 'jspsych-tintmeter': '/tintmeter.mjs' } });
        const digest = crypto.createHash('sha256').update(map).digest('base64');
        const site = study({ scripts: ['jspsych.js', { module: 'experiment.mjs' }],
            head: `<script type="importmap">${map}</script>`, extraPolicy: ` 'sha256-${digest}'` });
        site.files['/jspsych.mjs'] = 'export const { initJsPsych, ParameterType } = window.jsPsychModule;\n';
        site.files['/tintmeter.mjs'] = installed(`jspsych-tintmeter/${manifest.exports["."].import.default}`);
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

// A study as a lab writes it: the plugin in the host's layout, then a page that ends on any key.
function hostStudy(trial, { lang = '', after = true, head = '' } = {}) {
    const site = study({ scripts: ['jspsych.js', 'html-keyboard-response.js', 'jspsych-tintmeter.js', 'experiment.js'], head });
    site.files['/html-keyboard-response.js'] = fs.readFileSync(path.join(modules, '@jspsych/plugin-html-keyboard-response/dist/index.browser.min.js'));
    if (lang) site.files['/index.html'] = site.files['/index.html'].replace('<html>', `<html lang="${lang}">`);
    const closing = after ? `, { type: jsPsychHtmlKeyboardResponse, stimulus: '<p id="closing">Thank you</p>' }` : '';
    site.files['/experiment.js'] = experiment(`[{ type: jsPsychTintmeter, ...${trial} }${closing}]`);
    return site;
}

// The study in full screen on a screen of `width` x `height` CSS pixels at `scale`: real full
// screen in Chromium; in Firefox, whose headless window has no screen to fill, a window opened
// again as much larger as its bars took, until its viewport is that size.
async function openHost(site, { scale, width, height }) {
    const server = await serve(site);
    try {
        let window = [width, height];
        for (let attempt = 0; ; ++attempt) {
            const t = await TintmeterPage.open(opts.browser, opts, { scale, width: window[0], height: window[1], fullScreen: true }, {
                url: `${server.origin}/index.html`, ids: 'tintmeter-' });
            t.server = server;
            const inner = await t.page.evaluate(() => [innerWidth, innerHeight]);
            // Firefox rounds its window to device pixels at a fractional scale: a viewport a
            // pixel off is the nearest it has.
            const near = opts.browser === 'firefox' && attempt > 0 &&
                Math.abs(inner[0] - width) <= 1 && Math.abs(inner[1] - height) <= 1;
            if ((inner[0] === width && inner[1] === height) || near || attempt === 3) {
                if (!near) checkEqual(inner, [width, height], 'the viewport, as in full screen');
                return t;
            }
            await t.close();
            window = [window[0] + width - inner[0], window[1] + height - inner[1]];
        }
    } catch (error) {
        server.close();
        throw error;
    }
}

// What of the host's form lies outside the viewport, or spills out of its box (nothing, where
// it fits).
function outOfView(t) {
    return t.page.evaluate(() => ['display', 'no-exact', 'prompt', 'status', 'start', 'next', 'grid'].filter(id => {
        const e = document.getElementById(`tintmeter-${id}`);
        if (!e || e.hidden || getComputedStyle(e).display === 'none') return false;
        const r = (id === 'display' ? e.parentNode : e).getBoundingClientRect();
        // A text wider or taller than its box runs onto what is beside it.
        const spills = id !== 'display' && id !== 'grid' &&
            (e.scrollWidth > e.clientWidth + 1 || e.scrollHeight > e.clientHeight + 1);
        return spills || r.top < 0 || r.left < 0 || r.bottom > innerHeight + 0.01 || r.right > innerWidth + 0.01;
    }));
}

// One run in the host's layout with pictures 3 and 7 passed over (Enter on the start button),
// ended by `end`: the row's per-picture fields in line with its order, the long form in line
// with the row, and the page after it still waiting for its own key.
async function hostRun({ scale, width, height, end, held = false }) {
    const t = await openHost(hostStudy(`{ language: 'fr', pixels_per_mm: 4, viewing_distance_mm: 500 }`), { scale, width, height });
    try {
        const s = await referenceAt(t, scale);
        checkEqual(s.status, 'Image d’origine', 'the status before the run, in the host page\'s language');
        checkEqual(await outOfView(t), [], 'controls out of view');
        const { at } = await t.shown(set);
        await pressAndWait(t, 'y');
        const order = [], responses = [];
        for (let i = 0; i < 13; ++i) {
            const { key: level } = await t.shown(set, at);
            check(level && level !== '100', `presentation ${i + 1}: no test picture`);
            order.push(level);
            checkEqual((await t.state()).status, `${i + 1} / 13`, `the status at presentation ${i + 1}`);
            const key = i === 2 || i === 6 ? 'Enter' : 'yn'[i % 2];
            await pressAndWait(t, key);
            responses.push(key === 'Enter' ? '-' : key.toUpperCase());
        }
        checkEqual((await t.state()).focus, 'next', 'focus after the run');
        checkEqual(await outOfView(t), [], 'out of view or spilling after the run');
        checkEqual(await t.page.evaluate(() => document.getElementById('tintmeter-next').textContent), 'Suivant',
            'the button that ends the trial, in the host page\'s language');
        if (held) {
            await t.page.keyboard.down(end);
            for (let i = 0; i < 3; ++i) await t.page.keyboard.down(end);
            await t.page.keyboard.up(end);
        } else {
            await t.page.keyboard.press(end);
        }
        await t.page.waitForFunction(() => document.getElementById('closing'), { timeout: 15000 });
        await t.page.evaluate(() => new Promise(resolve => setTimeout(resolve, 400)));
        const waiting = await t.page.evaluate(() => [window.__jsPsych.data.get().count(), !!document.getElementById('closing')]);
        checkEqual(waiting, [1, true], 'rows, and the page after the plugin still waiting: the key that ended the run reached it');
        await t.page.keyboard.press('a');
        const data = await rows(t);
        checkEqual(data.length, 2, 'rows');
        checkEqual(data[1].response, 'a', 'the page after the plugin took its own key');
        const row = data[0];
        checkShape(row, 'row');
        checkEqual([row.order, row.responses, row.passed_over], [order.join(' '), responses.join(''), 2], 'the run as pressed');
        checkEqual([row.rts[2], row.rts[6]], [null, null], 'no times for the pictures passed over');
        checkEqual([row.language, row.layout, row.exact_pixels, row.picture_px, row.reduction, row.run],
            ['fr', 'host', true, 857, 1, 1], 'the run');
        check(Math.abs(row.device_pixel_ratio - scale) < 0.02, `device_pixel_ratio ${row.device_pixel_ratio}`);
        check(row.refresh_ms > 0 && row.refresh_ms < 100, `refresh_ms ${row.refresh_ms}`);
        // 857 device pixels at the scale, over 4 CSS pixels a millimetre, seen from 500 mm.
        const mm = 857 / scale / 4;
        checkEqual([row.picture_mm, row.picture_deg],
            [Number(mm.toFixed(1)), Number((2 * Math.atan(mm / 2 / 500) * 180 / Math.PI).toFixed(2))], 'the picture\'s size and visual angle');
        const long = await t.page.evaluate(() => jsPsychTintmeter.longForm(window.__jsPsych.data.get()).values());
        checkEqual(long.map(r => [r.presentation, r.level, r.response, r.rt, r.passed_over]),
            row.levels.map((level, i) => [i + 1, level, row.responses[i] === '-' ? null : row.responses[i], row.rts[i], row.responses[i] === '-']),
            'the long form, one row a picture in line with the row');
        const csv = await t.page.evaluate(() => jsPsychTintmeter.longForm(window.__jsPsych.data.get()).csv());
        checkEqual(csv.trim().split('\n').length, 14, 'long-form CSV lines: a header and a line a picture');
        const cited = await t.page.evaluate(() => [
            window.__jsPsych.getCitations([jsPsychTintmeter], 'apa'), window.__jsPsych.getCitations([jsPsychTintmeter], 'bibtex')]);
        check(cited[0].includes('tintmeter') && cited[1].includes('@software{tintmeter'), `citations: ${cited}`);
    } finally {
        await closeStudy(t);
    }
}

// The screens online participants have, in full screen (the browser's own scale and window
// size): one to one wherever the height holds the picture and a line; otherwise refused, with
// the words that say what would help and no answer taken, or reduced where the host asks.
async function screens() {
    const table = [
        { screen: '1920x1080 at 1', scale: 1, width: 1920, height: 1080, arrangement: 'stacked' },
        { screen: '1600x900 at 1', scale: 1, width: 1600, height: 900, arrangement: 'beside' },
        { screen: '1280x1024 at 1', scale: 1, width: 1280, height: 1024, arrangement: 'stacked' },
        { screen: '1440x900 at 2', scale: 2, width: 720, height: 450, arrangement: 'beside' },
        { screen: '2560x1600 at 2', scale: 2, width: 1280, height: 800, arrangement: 'stacked' },
        { screen: '1280x800 at 1, refused', scale: 1, width: 1280, height: 800, refused: true },
        { screen: '1366x768 at 1, refused', scale: 1, width: 1366, height: 768, refused: true },
        { screen: '1366x768 at 1, reduced', scale: 1, width: 1366, height: 768, reduce: true },
        { screen: '1600x900 at 1, no answers shown', scale: 1, width: 1600, height: 900, arrangement: 'beside', answers: false },
    ];
    // What the screen check says of screens it is not run on: its figures are the core's.
    const advice = [
        { what: '879 device pixels high at 1.5, full screen', o: { width: 1280, height: 586, ratio: 1.5, fullScreen: true }, fits: false, zoom: 90, fullScreen: false },
        { what: '1366x768, full screen', o: { width: 1366, height: 768, ratio: 1, fullScreen: true }, fits: false, zoom: null, fullScreen: false, largestSide: 752 },
        { what: 'a window short of a screen that holds it', o: { width: 1280, height: 560, ratio: 1.5, screenWidth: 1280, screenHeight: 720, fullScreen: false }, fits: false, zoom: null, fullScreen: true },
        { what: 'a window whose screen holds it zoomed out', o: { width: 1280, height: 500, ratio: 1.5, screenWidth: 1280, screenHeight: 586, fullScreen: false }, fits: false, zoom: 90, fullScreen: true },
        { what: '1920x1080 at 1', o: { width: 1920, height: 1080, ratio: 1, fullScreen: true }, fits: true, zoom: null, fullScreen: false, largestSide: 857 },
    ];
    {
        const t = await openHost(hostStudy(`{ language: 'en' }`, { after: false }), { scale: 1, width: 1400, height: 1100 });
        try {
            for (const c of advice) {
                const got = await t.page.evaluate(o => jsPsychTintmeter.screenCheck(
                    Object.assign({ screenWidth: o.width, screenHeight: o.height, touch_buttons: false, language: 'en' }, o)), c.o);
                for (const field of ['fits', 'zoom', 'fullScreen', 'largestSide'])
                    if (field in c) checkEqual(got[field], c[field], `${c.what}: ${field}`);
                if (c.zoom) check(got.message.includes(`${c.zoom} %`), `${c.what}: the advice ${got.message}`);
            }
        } finally {
            await closeStudy(t);
        }
    }
    for (const c of table) {
        const trial = c.reduce ? `{ language: 'en', too_small: 'reduce' }`
            : c.answers === false ? `{ language: 'en', show_answers: false }` : `{ language: 'en' }`;
        console.log(`  ${c.screen}`);
        const t = await openHost(hostStudy(trial, { after: false }), c);
        try {
            const s = await t.state();
            if (c.refused) {
                check(s.noExact, `${c.screen}: no refusal`);
                const words = await t.page.evaluate(() => document.getElementById('tintmeter-no-exact').textContent);
                check(words.includes('too small') && words.includes('larger screen'), `${c.screen}: the refusal says ${words}`);
                checkEqual(await outOfView(t), [], `${c.screen}: the refusal and the controls out of view`);
                const before = await t.paints();
                await press(t, 'y');
                await t.page.evaluate(() => new Promise(resolve => setTimeout(resolve, 300)));
                checkEqual([await t.paints(), (await t.grid())[1].slice(1).join('')], [before, ''], `${c.screen}: a Y with no picture shown`);
                continue;
            }
            check(!s.noExact, `${c.screen}: refused in a viewport of ${s.innerWidth} x ${s.innerHeight}`);
            checkEqual(await outOfView(t), [], `${c.screen}: controls out of view`);
            const side = c.reduce ? s.canvasWidth : 857;
            if (c.reduce) check(side < 857 && side >= 700, `${c.screen}: reduced to ${side}`);
            else checkEqual(await t.page.evaluate(() => document.querySelector('.tm-host') !== null), true, `${c.screen}: host's layout`);
            checkEqual(await t.page.evaluate(() => getComputedStyle(document.getElementById('tintmeter-grid')).display === 'none'),
                c.answers === false, `${c.screen}: the grid hidden`);
            if (!c.reduce && opts.browser === 'chromium') {
                const { image, near } = await t.shot(null);
                check(findImage(image, set.get('100'), near), `${c.screen}: the reference not pixel for pixel`);
            }
            await runBlind(t);
            await press(t, 'Enter');
            const [row] = await rows(t);
            checkShape(row, c.screen);
            if (c.reduce) {
                checkEqual([row.exact_pixels, row.picture_px], [false, side], `${c.screen}: reduced, and said so`);
                check(Math.abs(row.reduction - side / 857) < 1e-3, `${c.screen}: reduction ${row.reduction}`);
            } else {
                checkEqual([row.exact_pixels, row.arrangement, row.picture_px], [true, c.arrangement, 857], c.screen);
            }
        } finally {
            await closeStudy(t);
        }
    }
}

// A picture on screen while the tab was hidden, or while full screen was left, is marked; the
// others are not.
async function interruptions() {
    const t = await openHost(hostStudy(`{ language: 'en' }`, { after: false }), { scale: 1, width: 1400, height: 1100 });
    try {
        await pressAndWait(t, 'y');
        await pressAndWait(t, 'y'); // presentation 2 on show
        await t.page.evaluate(() => {
            Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
            document.dispatchEvent(new Event('visibilitychange'));
            delete document.hidden;
        });
        for (let i = 0; i < 3; ++i) await pressAndWait(t, 'n'); // presentation 5 on show
        await t.page.evaluate(() => {
            let element = document.body;
            Object.defineProperty(document, 'fullscreenElement', { configurable: true, get: () => element });
            document.dispatchEvent(new Event('fullscreenchange'));
            element = null;
            document.dispatchEvent(new Event('fullscreenchange'));
        });
        for (let i = 0; i < 9; ++i) await pressAndWait(t, 'y');
        await press(t, 'Enter');
        const [row] = await rows(t);
        checkShape(row, 'row');
        checkEqual(row.interrupted.map((flag, i) => flag ? i + 1 : 0).filter(Boolean), [2, 5], 'pictures interrupted');
        checkEqual(row.interruptions, 2, 'interruptions');
    } finally {
        await closeStudy(t);
    }
}

// jsPsych.randomization.setSeed makes a study's run orders repeat; another seed, other orders.
async function seeded() {
    const ordersWith = async (seed) => {
        const site = study({ scripts: ['jspsych.js', 'jspsych-tintmeter.js', 'experiment.js'] });
        site.files['/experiment.js'] = `
const jsPsych = initJsPsych({ on_finish: () => { window.__rows = jsPsych.data.get().values(); } });
jsPsych.randomization.setSeed('${seed}');
jsPsych.simulate([{ type: jsPsychTintmeter, language: 'en', repetitions: 3, timeline: [{}] }], 'data-only');`;
        const t = await openStudy(site, 1, false);
        try {
            return (await rows(t)).map(row => row.order);
        } finally {
            await closeStudy(t);
        }
    };
    const first = await ordersWith('lab-7'), again = await ordersWith('lab-7'), other = await ordersWith('lab-8');
    checkEqual(again, first, 'the orders under the same seed');
    check(new Set(first).size === 3, `three runs, three orders: ${first}`);
    check(JSON.stringify(other) !== JSON.stringify(first), 'another seed gave the same orders');
}

// On a touch screen, on-screen Y and N answer: each tap one answer, one picture on.
async function touch() {
    const t = await openHost(hostStudy(`{ language: 'en', touch_buttons: true }`, { after: false }), { scale: 1, width: 1400, height: 1100 });
    try {
        const client = await t.page.target().createCDPSession();
        await client.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 2 });
        const centre = id => t.page.evaluate(id => {
            const r = document.getElementById(`tintmeter-${id}`).getBoundingClientRect();
            return [r.x + r.width / 2, r.y + r.height / 2];
        }, id);
        const [yx, yy] = await centre('y'), [nx, ny] = await centre('n');
        await pressAndWait(t, 'y'); // the run begins
        const taps = 'yynnynynnyyny';
        for (const letter of taps) {
            const before = await t.paints();
            if (letter === 'y') await t.page.touchscreen.tap(yx, yy);
            else await t.page.touchscreen.tap(nx, ny);
            await t.waitForPaints(before + 1);
            await t.page.evaluate(() => new Promise(resolve => setTimeout(resolve, 100)));
            checkEqual(await t.paints(), before + 1, 'pictures after one tap');
        }
        await press(t, 'Enter');
        const [row] = await rows(t);
        checkShape(row, 'row');
        checkEqual(row.responses, taps.toUpperCase(), 'the answers tapped');
    } finally {
        await closeStudy(t);
    }
}

// Two participants' runs as a lab saves them, once a row a run and once a row a picture (a
// picture interrupted among them): the threshold tool gives the same report for both, with and
// without the interrupted pictures.
async function longFormReport() {
    const tool = process.env.TINTMETER_THRESHOLD_TOOL;
    check(tool && fs.existsSync(tool), `no threshold tool in TINTMETER_THRESHOLD_TOOL (${tool})`);
    const site = study({ scripts: ['jspsych.js', 'jspsych-tintmeter.js', 'experiment.js'] });
    site.files['/experiment.js'] = `
const jsPsych = initJsPsych({ on_finish: () => {
    const data = jsPsych.data.get();
    window.__csv = [data.csv(), jsPsychTintmeter.longForm(data).csv()];
} });
jsPsych.randomization.setSeed('class-3');
const block = (subject, interrupted) => ({ type: jsPsychTintmeter, language: 'en', repetitions: 4, timeline: [{}],
    data: { subject }, simulation_options: interrupted ? { data: { interrupted: [false, true, false, false, false, false, false, false, false, false, false, false, false], interruptions: 1 } } : {} });
jsPsych.simulate([block('s1', false), block('s2', true)], 'data-only');`;
    const t = await openStudy(site, 1, false);
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tintmeter-long-'));
    try {
        await t.page.waitForFunction(() => window.__csv, { timeout: 60000 });
        const [rowsCsv, longCsv] = await t.page.evaluate(() => window.__csv);
        fs.writeFileSync(path.join(dir, 'runs.csv'), rowsCsv);
        fs.writeFileSync(path.join(dir, 'pictures.csv'), longCsv);
        checkEqual(longCsv.trim().split('\n').length, 1 + 8 * 13, 'long-form lines');
        for (const extra of [[], ['--exclude-interrupted']]) {
            const report = file => execFileSync(tool, ['--by', 'subject', '--threads', '1', ...extra, file],
                { cwd: dir, encoding: 'utf8' });
            const fromRows = report('runs.csv'), fromLong = report('pictures.csv');
            check(/s1/.test(fromRows) && /s2/.test(fromRows), `the report names both observers: ${fromRows}`);
            checkEqual(fromLong.replaceAll('pictures.csv', 'runs.csv'), fromRows, `the report from the long form ${extra.join(' ')}`);
        }
        // The analysis docs/jspsych.md gives, as written, on these files: R's where R is
        // installed (scripts/deps.sh --test installs it), pandas' where pandas is.
        const docs = fs.readFileSync(new URL('../../docs/jspsych.md', import.meta.url), 'utf8');
        const analysis = docs.slice(docs.indexOf('### Analysing in R and pandas'));
        const block = language => analysis.match(new RegExp('```' + language + '\\n([\\s\\S]*?)```'))[1];
        const tools = [['Rscript', ['-e', block('r')]], ['python3', ['-c', block('python')]]];
        let ran = 0;
        for (const [command, args] of tools) {
            const has = command === 'Rscript'
                ? spawnSync('Rscript', ['--version']).status === 0
                : spawnSync('python3', ['-c', 'import pandas']).status === 0;
            if (!has) continue;
            const out = execFileSync(command, args, { cwd: dir, encoding: 'utf8' });
            check(/\b60\b/.test(out) && /\d+\.\d+/.test(out), `${command}'s analysis printed ${out}`);
            ++ran;
        }
        check(ran > 0, 'no R nor pandas to run the docs\' analysis with (scripts/deps.sh --test installs R)');
    } finally {
        await closeStudy(t);
        fs.rmSync(dir, { recursive: true, force: true });
    }
}

// Esc out of full screen in the middle of a run (the window back to a smaller size), then full
// screen again: each time the form is laid out for the viewport it has, nothing of it out of
// view, the focus kept, and the keys answer on.
async function refit() {
    const t = await openHost(hostStudy(`{ language: 'en' }`, { after: false }), { scale: 1, width: 1600, height: 1000 });
    try {
        const client = await t.page.target().createCDPSession();
        const { windowId } = await client.send('Browser.getWindowForTarget');
        const setWindow = async bounds => {
            const before = await t.page.evaluate(() => [innerWidth, innerHeight]);
            await client.send('Browser.setWindowBounds', { windowId, bounds });
            await t.page.waitForFunction(was => innerWidth !== was[0] || innerHeight !== was[1], { timeout: 10000 }, before);
            await t.settle();
        };
        await pressAndWait(t, 'y');
        for (let i = 0; i < 4; ++i) await pressAndWait(t, 'yn'[i % 2]);
        await setWindow({ windowState: 'normal' });
        await setWindow({ width: 1500, height: 1000 });
        checkEqual(await outOfView(t), [], 'out of view in the smaller window');
        checkEqual((await t.state()).focus, 'start', 'the focus in the smaller window');
        for (let i = 0; i < 4; ++i) await pressAndWait(t, 'ny'[i % 2]);
        await setWindow({ windowState: 'fullscreen' });
        checkEqual(await outOfView(t), [], 'out of view in full screen again');
        for (let i = 0; i < 5; ++i) await pressAndWait(t, 'y');
        checkEqual((await t.state()).focus, 'next', 'focus after the run');
        await press(t, 'Enter');
        const [row] = await rows(t);
        checkShape(row, 'row');
        checkEqual(row.responses, 'YNYNNYNYYYYYY', 'the answers across the resizes');
    } finally {
        await closeStudy(t);
    }
}
