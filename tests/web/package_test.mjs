// The plugin's npm package as a jsPsych user meets it: installed from the packed tarball into a
// fresh project beside jspsych@8.3.0 and TypeScript (tests/web/typescript/, its committed lock;
// npm's cache holds them once web.npm_ci has run), a study in TypeScript compiled with
// `tsc --strict` against its declarations under both module resolutions a study uses; the files
// its package.json and README point to are in the tarball; and the maker of its declarations
// (web/plugin_package.mjs) stops, naming the entry, at a plugin `info` it cannot declare.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync, spawnSync } from 'node:child_process';
import { parseArgs } from 'node:util';
import { fileURLToPath } from 'node:url';
import { runCases, check, checkEqual } from './harness.mjs';
import { describePlugin } from '../../web/plugin_package.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const { values: opts } = parseArgs({ options: { package: { type: 'string' } } });
if (!opts.package || !fs.existsSync(opts.package))
    throw new Error(`no package at ${opts.package}: run scripts/web.sh first`);
const npm = ['--prefer-offline', '--ignore-scripts', '--no-audit', '--no-fund', '--loglevel=error'];

function tarballFiles() {
    return execFileSync('tar', ['-tzf', opts.package], { encoding: 'utf8' }).split('\n').filter(Boolean)
        .map(file => file.replace(/^package\//, ''));
}

async function typescriptStudy() {
    const project = fs.mkdtempSync(path.join(os.tmpdir(), 'tintmeter-ts-'));
    try {
        for (const file of fs.readdirSync(path.join(here, 'typescript')))
            fs.copyFileSync(path.join(here, 'typescript', file), path.join(project, file));
        execFileSync('npm', ['ci', ...npm], { cwd: project, stdio: 'inherit' });
        execFileSync('npm', ['install', '--no-save', ...npm, path.resolve(opts.package)], { cwd: project, stdio: 'inherit' });
        const tsc = path.join(project, 'node_modules/.bin/tsc');
        for (const resolution of [[], ['--module', 'node16', '--moduleResolution', 'node16']]) {
            const result = spawnSync(tsc, ['-p', '.', ...resolution], { cwd: project, encoding: 'utf8' });
            check(result.status === 0, `tsc ${resolution.join(' ') || '(bundler)'} failed:\n${result.stdout}${result.stderr}`);
        }
    } finally {
        fs.rmSync(project, { recursive: true, force: true });
    }
}

// Every file package.json names, and every file the README links to, is one the tarball holds:
// the README is read where the package is (npm's page, node_modules/), with none of the checkout.
async function ownFiles() {
    const files = tarballFiles();
    // maxBuffer: the plugin's script alone is over a megabyte, execFileSync's default limit.
    const read = file => execFileSync('tar', ['-xzOf', opts.package, `package/${file}`],
        { encoding: 'utf8', maxBuffer: 64 * 1024 * 1024 });
    const manifest = JSON.parse(read('package.json'));
    const named = [manifest.main, manifest.types, manifest.unpkg, manifest.exports['.'].require,
        ...Object.values(manifest.exports['.'].import)];
    for (const file of named)
        check(files.includes(file.replace(/^\.\//, '')), `package.json names ${file}, which the package does not hold`);
    checkEqual(read('LICENSE'), fs.readFileSync(path.join(root, 'LICENSE'), 'utf8'), 'the package\'s LICENSE');
    const readme = read('README.md');
    for (const [, target] of readme.matchAll(/\]\(([^)\s]+)\)/g)) {
        if (/^(https?:|#)/.test(target)) continue;
        check(files.includes(target.replace(/^\.\//, '').replace(/#.*/, '')),
            `README.md links to ${target}, which the package does not hold`);
    }
    check(!/@[A-Z][A-Z_]*@/.test(readme), 'README.md holds a placeholder nothing filled');
    for (const heading of ['## Parameters', '## Data Generated'])
        check(readme.includes(`${heading}\n`), `README.md has no ${heading}`);
}

// A plugin of a few lines, as a built classic script and as its source, around `info` (written
// in the source's words) and `extra` (after the class).
function fixture(dir, infoText, extra = '', builtInfoText = infoText) {
    const source = info => `const info = ${info};\nclass TintmeterPlugin {\n  trial() {}\n  simulate() {}\n}\n` +
        `TintmeterPlugin.info = info;\n${extra}\n`;
    const script = path.join(dir, 'plugin.js'), sourceFile = path.join(dir, 'source.js');
    fs.writeFileSync(sourceFile, source(infoText));
    fs.writeFileSync(script, 'var jsPsychTintmeter = (function (jspsych) {\nconst ParameterType = jspsych.ParameterType;\n' +
        `var tintmeterVersion = "1.0.0";\n${source(builtInfoText)}return TintmeterPlugin;\n})(jsPsychModule);\n`);
    return { script, source: sourceFile };
}

const info = (parameters, data = '/** A field. */ answers: { type: ParameterType.STRING },') =>
    `{\n  name: "tintmeter",\n  version: tintmeterVersion,\n  parameters: {\n${parameters}\n  },\n  data: {\n${data}\n  },\n}`;
const good = '    /** A language. */\n    language: { type: ParameterType.STRING, default: null },';

// Each entry as the declarations give it: the type, and whether a trial may leave it out.
async function declarations() {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tintmeter-maker-'));
    try {
        const f = fixture(dir, info(`${good}
    /** Shown or not. */
    show: { type: ParameterType.BOOL, default: true },
    /** Levels, from the experimenter; no default, so a trial must give them. */
    levels: { type: ParameterType.INT, array: true },
    /** Keys. */
    keys: { type: ParameterType.KEYS, default: ["y", "n"] },
    /** A mode. */
    mode: { type: ParameterType.SELECT, options: ["a", "b"], default: "a" },
    /** Anything. */
    extra: { type: ParameterType.COMPLEX, default: undefined },`, `
    /** Times, null where none. */
    rts: { type: ParameterType.FLOAT, array: true },
    /** A record. */
    screen: { type: ParameterType.OBJECT },
    /** Width and height, sharing one comment. */
    width: { type: ParameterType.INT },
    height: { type: ParameterType.INT },`));
        const plugin = describePlugin(f.script, f.source);
        checkEqual(plugin.parameters.map(e => [e.name, e.ts, e.optional, e.defaultCell]), [
            ['language', 'string | null', true, '`null`'],
            ['show', 'boolean', true, '`true`'],
            ['levels', 'number[]', false, '*required*'],
            ['keys', '(string[] | "ALL_KEYS" | "NO_KEYS")', true, '`["y","n"]`'],
            ['mode', '("a" | "b")', true, '`"a"`'],
            ['extra', 'unknown', false, '*required*'],
        ], 'parameters');
        checkEqual(plugin.data.map(e => [e.name, e.ts, e.doc]), [
            ['rts', '(number | null)[]', 'Times, null where none.'],
            ['screen', 'Record<string, unknown>', 'A record.'],
            ['width', 'number', 'Width and height, sharing one comment.'],
            ['height', 'number', 'Width and height, sharing one comment.'],
        ], 'data');
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
    }
}

// What the maker must refuse, each with the words that name the fault.
const refused = [
    { name: 'an entry not written as name: { ... }', info: info(`${good}\n    /** Shown. */\n    show: true,`),
      message: /source\.js:\d+: info\.parameters: cannot read this entry: show: true/ },
    { name: 'a first entry without a doc comment', info: info('    language: { type: ParameterType.STRING, default: null },'),
      message: /info\.parameters\.language has no \/\*\* doc comment \*\// },
    { name: 'a type jsPsych has not got', info: info('    /** A language. */\n    language: { type: ParameterType.STRNG },'),
      message: /info\.parameters\.language: type ParameterType\.STRNG is not one of jsPsych 8's/ },
    { name: 'array neither true nor false', info: info('    /** Levels. */\n    levels: { type: ParameterType.INT, array: "yes" },'),
      message: /info\.parameters\.levels: array is "yes"/ },
    { name: 'a source that is not the plugin built', info: info(good),
      built: info(`${good}\n    /** Shown. */\n    show: { type: ParameterType.BOOL, default: true },`),
      message: /info\.parameters: the built plugin has language, show, .* reads as language/ },
    { name: 'a static that is no function', info: info(good), extra: 'TintmeterPlugin.side = 857;',
      message: /static side is not a function/ },
    { name: 'minimumViewport giving what it is not declared to', info: info(good),
      extra: 'TintmeterPlugin.minimumViewport = () => ({ width: 1264 });',
      message: /static minimumViewport gives \{"width":1264\}/ },
];

async function refuses(c) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tintmeter-maker-'));
    try {
        const f = fixture(dir, c.info, c.extra, c.built);
        const result = spawnSync(process.execPath, [path.join(root, 'web/plugin_package.mjs'), '--script', f.script,
            '--source', f.source, '--types-template', path.join(root, 'web/plugin_index.d.ts.in'),
            '--readme-template', path.join(root, 'web/plugin_readme.md.in'), '--out', path.join(dir, 'out')],
        { encoding: 'utf8' });
        check(result.status === 1, `exit status ${result.status}, not 1; stderr: ${result.stderr}`);
        check(c.message.test(result.stderr), `stderr ${JSON.stringify(result.stderr)} does not match ${c.message}`);
        check(!fs.existsSync(path.join(dir, 'out', 'dist', 'index.d.ts')), 'declarations written all the same');
    } finally {
        fs.rmSync(dir, { recursive: true, force: true });
    }
}

await runCases([
    { name: 'a TypeScript study against the installed package', run: typescriptStudy },
    { name: 'the files package.json and the README name are in the package', run: ownFiles },
    { name: 'each entry of info declared', run: declarations },
    ...refused.map(c => ({ ...c, name: `the maker refuses ${c.name}`, run: () => refuses(c) })),
], c => c.run());
