// docs/jspsych.md held to the plugin and to what it tells a reader to do: its Parameters and Data
// generated tables list exactly the entries of the plugin's `info` (with the type and default
// the package's README gives them); its shell commands for getting the package and for the
// example study run as written, from the checkout they name, into a home of their own, and the
// example's server then serves every file index.html loads; and the example study, with the
// line the JATOS instructions add, starts in jatos.onLoad and ends in jatos.endStudy, as JATOS
// asks of a jsPsych study.
//
// The commands run with HOME a fresh folder (so `~/colour-study` is the test's own) and npm's
// cache and settings the user's, preferring the cache (web.npm_ci has filled it with the
// packages of the example). One change is made to them: the server's port, 8000 as written, is
// a free one, as another server of this machine may hold 8000.
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import vm from 'node:vm';
import { execFileSync, spawn } from 'node:child_process';
import { parseArgs } from 'node:util';
import { fileURLToPath } from 'node:url';
import { runCases, check, checkEqual } from './harness.mjs';
import { describePlugin } from '../../web/plugin_package.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const { values: opts } = parseArgs({ options: { script: { type: 'string' } } });
if (!opts.script || !fs.existsSync(opts.script))
    throw new Error(`no plugin at ${opts.script}: run scripts/web.sh first`);
const doc = fs.readFileSync(path.join(root, 'docs/jspsych.md'), 'utf8');

// The text of the section under `heading` (to the next heading of its level or above).
function section(heading) {
    const level = heading.match(/^#+/)[0].length;
    const start = doc.indexOf(`\n${heading}\n`);
    check(start >= 0, `docs/jspsych.md has no section ${heading}`);
    const rest = doc.slice(start + heading.length + 2);
    const end = rest.search(new RegExp(`^#{1,${level}} `, 'm'));
    return end < 0 ? rest : rest.slice(0, end);
}

function codeBlocks(text, language) {
    return [...text.matchAll(new RegExp('^```' + language + '\\n([\\s\\S]*?)^```', 'gm'))].map(m => m[1]);
}

// The first table of a section, as rows of cells, the header row and the rule left out.
function table(text) {
    const lines = text.split('\n').filter(line => line.startsWith('|'));
    check(lines.length > 2, 'no table');
    return lines.slice(2).map(line => line.slice(1, -1).split(/(?<!\\)\|/).map(cell => cell.trim()));
}

function compareTable(heading, entries, columns) {
    const rows = table(section(heading));
    const named = rows.map(row => row[0].replace(/^`|`$/g, ''));
    const names = entries.map(e => e.name);
    const faults = [];
    const missing = names.filter(name => !named.includes(name));
    const extra = named.filter(name => !names.includes(name));
    if (missing.length) faults.push(`missing ${missing.join(', ')}`);
    if (extra.length) faults.push(`not in the plugin's info: ${extra.join(', ')}`);
    if (new Set(named).size !== named.length) faults.push('a name twice');
    for (const e of entries) {
        const row = rows[named.indexOf(e.name)];
        if (!row) continue;
        for (const [column, want] of columns(e))
            if (row[column] !== want) faults.push(`${e.name}: ${['', 'type', 'default'][column]} ${row[column]}, the plugin's is ${want}`);
    }
    check(!faults.length, `docs/jspsych.md, ${heading}: ${faults.join('; ')} ` +
        '(each entry of info in web/plugin.js has a row, as the package README has it)');
}

const plugin = () => describePlugin(opts.script, path.join(root, 'web/plugin.js'));

async function parameters() {
    compareTable('## Parameters', plugin().parameters, e => [[1, e.word], [2, e.defaultCell]]);
}

async function data() {
    compareTable('## Data generated', plugin().data, e => [[1, e.word]]);
}

// A checkout as the commands see it: the example's sources and the built package where the
// docs name them.
function scratch() {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tintmeter-docs-'));
    const checkout = path.join(dir, 'checkout'), home = path.join(dir, 'home');
    fs.mkdirSync(path.join(checkout, 'web'), { recursive: true });
    fs.mkdirSync(home);
    fs.cpSync(path.join(root, 'web/jspsych_example'), path.join(checkout, 'web/jspsych_example'), { recursive: true });
    fs.symlinkSync(path.dirname(path.resolve(opts.script)), path.join(checkout, 'build-web'));
    const npmConfig = name => execFileSync('npm', ['config', 'get', name], { encoding: 'utf8' }).trim();
    const env = { ...process.env, HOME: home, npm_config_cache: npmConfig('cache'),
        npm_config_userconfig: npmConfig('userconfig'), npm_config_prefer_offline: 'true' };
    return { dir, checkout, home, env };
}

function runBlock(block, s) {
    execFileSync('bash', ['-euo', 'pipefail', '-c', block], { cwd: s.checkout, env: s.env, stdio: 'inherit' });
}

// A file of the package scripts/web.sh packed beside the plugin.
function fromPackage(file) {
    const dir = path.dirname(path.resolve(opts.script));
    const packed = fs.readdirSync(dir).filter(name => /^jspsych-tintmeter-.*\.tgz$/.test(name));
    checkEqual(packed.length, 1, `npm packages beside ${opts.script}`);
    // The plugin's script alone is over a megabyte, execFileSync's default limit on output.
    return execFileSync('tar', ['-xzOf', path.join(dir, packed[0]), `package/${file}`],
        { maxBuffer: 64 * 1024 * 1024 });
}

const installed = (folder, name) => JSON.parse(fs.readFileSync(path.join(folder, 'node_modules', name, 'package.json'), 'utf8'));

async function gettingIt() {
    const blocks = codeBlocks(section('## Getting it'), 'sh');
    checkEqual(blocks.length, 1, 'shell blocks in Getting it');
    const s = scratch();
    try {
        runBlock(blocks[0], s);
        const study = path.join(s.home, 'my-study');
        checkEqual([installed(study, 'jspsych').version, installed(study, 'jspsych-tintmeter').name],
            ['8.3.0', 'jspsych-tintmeter'], 'what ~/my-study holds');
    } finally {
        fs.rmSync(s.dir, { recursive: true, force: true });
    }
}

const withoutComments = html => html.replace(/<!--[\s\S]*?-->/g, '');

function freePort() {
    return new Promise((resolve, reject) => {
        const server = net.createServer().listen(0, '127.0.0.1', () => {
            const { port } = server.address();
            server.close(() => resolve(port));
        }).on('error', reject);
    });
}

function get(url) {
    return new Promise((resolve, reject) => {
        http.get(url, response => {
            const chunks = [];
            response.on('data', chunk => chunks.push(chunk));
            response.on('end', () => resolve({ status: response.statusCode, body: Buffer.concat(chunks) }));
        }).on('error', reject);
    });
}

// The example's block as written up to its server, which then serves what index.html loads.
async function exampleCommands() {
    const blocks = codeBlocks(section('## The example study'), 'sh');
    checkEqual(blocks.length, 1, 'shell blocks in The example study');
    const lines = blocks[0].trimEnd().split('\n');
    const serve = lines[lines.length - 1];
    check(/^python3 -m http\.server --bind 127\.0\.0\.1 8000$/.test(serve),
        `the block ends in ${serve}, not a server on the loopback alone`);
    const s = scratch();
    const port = await freePort();
    const script = [...lines.slice(0, -1), serve.replace(/ 8000$/, ` ${port}`)].join('\n');
    const server = spawn('bash', ['-euo', 'pipefail', '-c', script], { cwd: s.checkout, env: s.env, stdio: 'inherit', detached: true });
    let exited = null;
    server.on('exit', code => { exited = code; });
    try {
        const origin = `http://127.0.0.1:${port}`;
        let index = null;
        while (!index) {
            check(exited === null, `the commands ended (status ${exited}) before the server answered`);
            index = await get(`${origin}/`).catch(() => null);
            if (!index) await new Promise(resolve => setTimeout(resolve, 200));
        }
        const study = path.join(s.home, 'colour-study');
        checkEqual(index.status, 200, 'GET /');
        checkEqual(index.body.toString(), fs.readFileSync(path.join(study, 'index.html'), 'utf8'), 'the page served at /');
        const wanted = [...withoutComments(index.body.toString()).matchAll(/(?:src|href)="([^"]+)"/g)].map(m => m[1]);
        check(wanted.includes('experiment.js') && wanted.some(file => file.startsWith('node_modules/')),
            `index.html loads ${wanted.join(', ')}`);
        for (const file of wanted) {
            const response = await get(`${origin}/${file}`);
            check(response.status === 200 && response.body.length > 0, `GET /${file}: ${response.status}`);
            if (file.startsWith('node_modules/jspsych-tintmeter/'))
                check(response.body.equals(fromPackage(file.slice('node_modules/jspsych-tintmeter/'.length))),
                    `/${file} is not the package's own`);
        }
    } finally {
        try {
            process.kill(-server.pid);
        } catch {
            // it had ended already
        }
        fs.rmSync(s.dir, { recursive: true, force: true });
    }
}

// The example study, its scripts run in order with jsPsych and the plugins standing in, with and
// without JATOS's jatos.js: when the timeline starts and where the data go.
async function jatos() {
    const blocks = codeBlocks(section('### On JATOS'), 'html');
    checkEqual(blocks.map(b => b.trim()), ['<script src="jatos.js"></script>'], 'the line the JATOS instructions add');
    const dir = path.join(root, 'web/jspsych_example');
    const page = fs.readFileSync(path.join(dir, 'index.html'), 'utf8');
    // "before the other scripts"
    const first = page.indexOf('<script', page.lastIndexOf('-->'));
    const withJatos = `${page.slice(0, first)}${blocks[0].trim()}\n${page.slice(first)}`;
    for (const [name, html] of [['without JATOS', page], ['on JATOS', withJatos]]) {
        const calls = [];
        let options = null, onLoad = null;
        const jsPsych = {
            run: timeline => calls.push(['run', timeline.length]),
            data: { get: () => ({ json: () => '[{"trial_type":"tintmeter"}]', localSave: (...a) => calls.push(['localSave', ...a]) }) },
        };
        const context = vm.createContext({
            initJsPsych: o => { options = o; return jsPsych; },
            jsPsychFullscreen: {}, jsPsychBrowserCheck: {}, jsPsychHtmlKeyboardResponse: {},
            jsPsychTintmeter: { minimumViewport: () => ({ width: 1264, height: 1009 }) },
        });
        const scripts = [...withoutComments(html).matchAll(/<script src="([^"]+)"/g)].map(m => m[1]);
        for (const src of scripts) {
            if (src === 'jatos.js') {
                context.jatos = { onLoad: f => { onLoad = f; }, endStudy: json => calls.push(['endStudy', json]) };
            } else if (!src.startsWith('node_modules/')) {
                vm.runInContext(fs.readFileSync(path.join(dir, src), 'utf8'), context, { filename: src });
            }
        }
        if (name === 'on JATOS') {
            checkEqual(calls, [], `${name}: what ran before jatos.onLoad's callback`);
            check(typeof onLoad === 'function', `${name}: nothing waits in jatos.onLoad`);
            onLoad();
        }
        options.on_finish();
        checkEqual(calls, name === 'on JATOS' ? [['run', 4], ['endStudy', '[{"trial_type":"tintmeter"}]']]
            : [['run', 4], ['localSave', 'csv', 'tintmeter.csv']], `${name}: what the study did`);
    }
}

await runCases([
    { name: 'the Parameters table lists the plugin\'s parameters', run: parameters },
    { name: 'the Data generated table lists the plugin\'s data fields', run: data },
    { name: 'Getting it: the commands as written', run: gettingIt },
    { name: 'the example study: the commands as written, then its server', run: exampleCommands },
    { name: 'the example study on JATOS', run: jatos },
], c => c.run());
