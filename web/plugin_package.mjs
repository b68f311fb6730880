#!/usr/bin/env node
// Build step: what the plugin's npm package says about itself, made from the plugin as built, so
// that nothing of it is written twice: the TypeScript declarations (dist/index.d.ts) and the
// README's Parameters and Data Generated tables.
//
// The plugin's `info` is read twice over. Its values (each entry's type, default, `array`) come
// from the built classic script, run in a bare context with a stand-in for jsPsych's
// ParameterType, so a default written as an expression is still known exactly; its doc comments,
// which no running code can see, come from web/plugin.js. The two must name the same entries in
// the same order, each with a doc comment, and every type must be one this maker can declare;
// anything else stops the build with the entry named.
//
// usage: plugin_package.mjs --script jspsych-tintmeter.js --source plugin.js
//            --types-template plugin_index.d.ts.in --readme-template plugin_readme.md.in
//            --out PACKAGE_DIR
import fs from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';
import { parseArgs } from 'node:util';
import { fileURLToPath } from 'node:url';

export class PackageError extends Error {}
const fail = message => { throw new PackageError(message); };

// jsPsych 8's parameter types: how each is declared, and how the README names it (and its plural,
// for `array: true`). KEYS takes jsPsych's two special values as well as a list of keys.
const types = {
    BOOL: { ts: 'boolean', word: 'boolean', words: 'booleans' },
    STRING: { ts: 'string', word: 'string', words: 'strings' },
    INT: { ts: 'number', word: 'integer', words: 'integers' },
    FLOAT: { ts: 'number', word: 'number', words: 'numbers' },
    FUNCTION: { ts: '((...args: any[]) => unknown)', word: 'function', words: 'functions' },
    KEY: { ts: 'string', word: 'key', words: 'keys' },
    KEYS: { ts: '(string[] | "ALL_KEYS" | "NO_KEYS")', word: 'array of keys', words: 'arrays of keys' },
    HTML_STRING: { ts: 'string', word: 'HTML string', words: 'HTML strings' },
    IMAGE: { ts: 'string', word: 'image file', words: 'image files' },
    AUDIO: { ts: 'string', word: 'audio file', words: 'audio files' },
    VIDEO: { ts: 'string', word: 'video file', words: 'video files' },
    OBJECT: { ts: 'object', data: 'Record<string, unknown>', word: 'object', words: 'objects' },
    COMPLEX: { ts: 'unknown', word: 'complex', words: 'complex values' },
    TIMELINE: { ts: 'unknown', word: 'timeline', words: 'timelines' },
};

// Static functions of the plugin class whose signatures are known here, each with a probe run on
// the built class that fails the build when the function no longer gives what is declared. Any
// other static function is declared only as callable, with the comment the source gives it: its
// arguments and result are nowhere written in a form this maker could read.
const knownStatics = {
    screenCheck: {
        signature: 'screenCheck(options?: { width?: number; height?: number; ratio?: number; ' +
            'screenWidth?: number; screenHeight?: number; fullScreen?: boolean; show_answers?: boolean; ' +
            'touch_buttons?: boolean | null; language?: string | null }): ' +
            '{ fits: boolean; largestSide: number; zoom: number | null; fullScreen: boolean; message: string }',
        probe(fn) {
            const ask = (width, height, ratio, fullScreen) => fn({ width, height, ratio, screenWidth: 1920,
                screenHeight: 1080, fullScreen, show_answers: true, touch_buttons: false, language: 'en' });
            for (const value of [ask(1920, 1080, 1, true), ask(1366, 768, 1, true), ask(1280, 640, 1.5, false)]) {
                const fields = value && typeof value === 'object' ? Object.keys(value).sort().join() : '';
                if (fields !== 'fits,fullScreen,largestSide,message,zoom' || typeof value.fits !== 'boolean' ||
                    !Number.isInteger(value.largestSide) || !(value.zoom === null || Number.isInteger(value.zoom)) ||
                    typeof value.fullScreen !== 'boolean' || typeof value.message !== 'string')
                    return `gives ${JSON.stringify(value)}, not { fits, largestSide, zoom, fullScreen, message }`;
            }
            return null;
        },
    },
    longForm: {
        signature: 'longForm(collection: DataCollection): DataCollection',
        probe(fn) {
            const row = { trial_type: 'tintmeter', run: 1, levels: [0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60],
                responses: 'YNYNYNYNYNYN-', rts: [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, null],
                interrupted: new Array(13).fill(false) };
            const long = { rows: [], push(r) { this.rows.push(r); } };
            const given = fn({ filterCustom: () => long, filter: () => ({ values: () => [row] }) });
            if (given !== long || long.rows.length !== 13 || long.rows[12].response !== null)
                return 'no longer gives a collection of one row a picture';
            return null;
        },
    },
    minimumViewport: {
        signature: 'minimumViewport(ratio?: number, options?: Partial<TintmeterParameters>, side?: number): ' +
            '{ width: number; height: number; beside?: { width: number; height: number } }',
        probe(fn) {
            const size = value => value && typeof value === 'object' &&
                Number.isInteger(value.width) && Number.isInteger(value.height);
            for (const value of [fn(), fn(1), fn(2, { layout: 'window' }), fn(1.5, { show_answers: false })]) {
                const extra = Object.keys(value || {}).filter(key => !['width', 'height', 'beside'].includes(key));
                if (!size(value) || extra.length || (value.beside !== undefined && !size(value.beside)))
                    return `gives ${JSON.stringify(value)}, not { width, height, beside? } in whole pixels`;
            }
            return null;
        },
    },
};

// The built classic script run as a browser would run it, with nothing of a browser: what it
// defines at load must not need one. ParameterType.X reads as "X", and a name jsPsych has not
// got reads as itself too, for `declared` to refuse.
export function loadPlugin(scriptFile) {
    const ParameterType = new Proxy({}, { get: (_, name) => String(name) });
    const context = vm.createContext({ jsPsychModule: { ParameterType } });
    try {
        return vm.runInContext(`${fs.readFileSync(scriptFile, 'utf8')}\n;jsPsychTintmeter`, context,
            { filename: scriptFile });
    } catch (error) {
        fail(`${scriptFile}: loading the plugin outside a browser failed: ${error.message}`);
    }
}

// The text of a /** ... */ comment, its lines joined.
function commentText(comment) {
    return comment.replace(/^\/\*\*|\*\/$/g, '').split('\n')
        .map(line => line.replace(/^\s*\*?\s?/, '').trim()).filter(Boolean).join(' ');
}

// From `{` at `open`, the index just past its matching `}`, strings and comments skipped.
function pastBlock(text, open, where) {
    let depth = 0;
    for (let i = open; i < text.length; ++i) {
        const c = text[i];
        if (c === '"' || c === "'" || c === '`') {
            for (++i; i < text.length && text[i] !== c; ++i) if (text[i] === '\\') ++i;
        } else if (text.startsWith('//', i)) {
            i = text.indexOf('\n', i);
            if (i < 0) break;
        } else if (text.startsWith('/*', i)) {
            i = text.indexOf('*/', i) + 1;
            if (i <= 0) break;
        } else if (c === '{') {
            ++depth;
        } else if (c === '}' && --depth === 0) {
            return i + 1;
        }
    }
    fail(`${where}: no closing brace`);
}

function lineOf(text, index) {
    return text.slice(0, index).split('\n').length;
}

// Each entry of `section: { ... }` inside `const info = { ... }` of the plugin's source, as
// [name, doc]: nothing but `/** doc */ name: { ... },` may stand there, the doc comment left out
// only where the entry shares the one above it.
export function sourceEntries(source, file, section) {
    const infoAt = source.search(/\bconst info = \{/);
    if (infoAt < 0) fail(`${file}: no \`const info = {\``);
    const info = source.slice(infoAt, pastBlock(source, source.indexOf('{', infoAt), `${file}: info`));
    const sectionAt = info.search(new RegExp(`\\b${section}: \\{`));
    if (sectionAt < 0) fail(`${file}: info has no \`${section}: {\``);
    const open = info.indexOf('{', sectionAt);
    const body = info.slice(open + 1, pastBlock(info, open, `${file}: info.${section}`) - 1);
    const entries = [];
    const entry = /\s*(\/\*\*[\s\S]*?\*\/)?\s*([A-Za-z_$][\w$]*)\s*:\s*\{/y;
    let at = 0;
    while (/\S/.test(body.slice(at))) {
        entry.lastIndex = at;
        const match = entry.exec(body);
        // Where the entry itself begins, past its doc comment.
        const entryAt = at + /^\s*(?:\/\*\*[\s\S]*?\*\/\s*)?/.exec(body.slice(at))[0].length;
        const line = lineOf(source, infoAt + open + 1 + entryAt);
        if (!match) fail(`${file}:${line}: info.${section}: cannot read this entry: ` +
            `${body.slice(entryAt).split('\n')[0].trim()} (each is written /** doc */ name: { ... },)`);
        const [, comment, name] = match;
        // Entries written one under another after a single comment share it, as a reader of the
        // source reads them.
        if (!comment && !entries.length) fail(`${file}:${line}: info.${section}.${name} has no /** doc comment */`);
        const doc = comment ? commentText(comment) : entries[entries.length - 1][1];
        at = pastBlock(body, entry.lastIndex - 1, `${file}:${line}: info.${section}.${name}`);
        const comma = /\s*,?/y;
        comma.lastIndex = at;
        comma.exec(body);
        at = comma.lastIndex;
        entries.push([name, doc]);
    }
    return entries;
}

// One entry of info.parameters or info.data, as declared: the TypeScript type, the README's
// words, whether a trial may leave it out. A parameter whose default is null takes null; a data
// field takes null where its doc comment says it can be null (for a list, each of its items),
// which jsPsych's info has no way to say.
export function declared(name, value, section, doc = '') {
    const where = `info.${section}.${name}`;
    if (!value || typeof value !== 'object') fail(`${where} is not an object`);
    let known = types[value.type];
    if (value.type === 'SELECT') {
        // Its type is its options.
        if (!Array.isArray(value.options) || !value.options.length) fail(`${where}: SELECT without options`);
        const options = value.options.map(option => JSON.stringify(option));
        known = { ts: `(${options.join(' | ')})`, word: `one of ${options.map(o => `\`${o}\``).join(', ')}`,
            words: `values each one of ${options.map(o => `\`${o}\``).join(', ')}` };
    }
    if (!known) fail(`${where}: type ParameterType.${value.type} is not one of jsPsych 8's ` +
        `(${[...Object.keys(types), 'SELECT'].join(', ')})`);
    if (value.array !== undefined && typeof value.array !== 'boolean')
        fail(`${where}: array is ${JSON.stringify(value.array)}, not true or false`);
    const array = value.array === true;
    const hasDefault = section === 'parameters' && value.default !== undefined;
    const nullable = section === 'parameters' ? hasDefault && value.default === null : /\bnull\b/.test(doc);
    const isFunction = typeof value.default === 'function';
    const one = section === 'data' && known.data ? known.data : known.ts;
    return {
        name, type: value.type, array, optional: hasDefault,
        ts: !array ? (nullable ? `${one} | null` : one) : nullable ? `(${one} | null)[]` : `${one}[]`,
        word: array ? `array of ${known.words}` : known.word,
        // As jsPsych reads a default's type (none: the parameter is required).
        defaultType: !hasDefault ? null : isFunction ? types.FUNCTION.ts : JSON.stringify(value.default),
        defaultCell: section !== 'parameters' ? null : !hasDefault ? '*required*'
            : isFunction ? 'a function' : `\`${JSON.stringify(value.default)}\``,
    };
}

// The plugin's info and statics, each entry with its doc: what the package's files are made of.
export function describePlugin(scriptFile, sourceFile) {
    const plugin = loadPlugin(scriptFile);
    if (typeof plugin !== 'function' || !plugin.info) fail(`${scriptFile}: jsPsychTintmeter is no plugin class with info`);
    const source = fs.readFileSync(sourceFile, 'utf8');
    const sections = {};
    for (const section of ['parameters', 'data']) {
        const values = plugin.info[section] || {};
        const docs = sourceEntries(source, sourceFile, section);
        const built = Object.keys(values), written = docs.map(([name]) => name);
        if (built.join() !== written.join())
            fail(`info.${section}: the built plugin has ${built.join(', ')}, ${sourceFile} reads as ${written.join(', ')}`);
        sections[section] = docs.map(([name, doc]) => ({ ...declared(name, values[name], section, doc), doc }));
    }
    const statics = [];
    for (const name of Object.getOwnPropertyNames(plugin)) {
        if (['length', 'name', 'prototype', 'info'].includes(name)) continue;
        const value = plugin[name];
        if (typeof value !== 'function') fail(`static ${name} is not a function; only functions are declared`);
        const known = knownStatics[name];
        const problem = known && known.probe(value);
        if (problem) fail(`static ${name} ${problem}: change its declaration in ${fileURLToPath(import.meta.url)}`);
        statics.push({ name, signature: known ? known.signature : null, doc: staticComment(source, name) });
    }
    for (const method of ['trial', 'simulate'])
        if (typeof plugin.prototype[method] !== 'function') fail(`the plugin class has no ${method}()`);
    return { name: plugin.info.name, version: plugin.info.version, ...sections, statics };
}

// The comment above a static as the source writes it: `//` lines or a /** */ before
// `TintmeterPlugin.NAME =`, `static NAME` or, where the class takes a function defined apart,
// `function NAME`.
function staticComment(source, name) {
    const at = `(?:TintmeterPlugin\\.${name}\\s*=|static\\s+${name}\\b|function\\s+${name}\\s*\\()`;
    const lines = source.match(new RegExp(`((?:^[ \\t]*//.*\\n)+)(?=[ \\t]*${at})`, 'm'));
    if (lines) return lines[1].split('\n').map(line => line.replace(/^\s*\/\/\s?/, '').trim()).filter(Boolean).join(' ');
    const block = source.match(new RegExp(`(\\/\\*\\*(?:(?!\\*\\/)[\\s\\S])*\\*\\/)\\s*${at}`));
    return block ? commentText(block[1]) : '';
}

// A TSDoc comment, wrapped, at `indent`.
function tsdoc(text, indent, tags = []) {
    const words = text.split(/\s+/).filter(Boolean);
    const lines = [];
    let line = '';
    for (const word of words) {
        if (line && indent.length + 3 + line.length + 1 + word.length > 100) {
            lines.push(line);
            line = word;
        } else {
            line = line ? `${line} ${word}` : word;
        }
    }
    if (line) lines.push(line);
    lines.push(...tags);
    if (!lines.length) return '';
    return `${indent}/**\n${lines.map(l => `${indent} * ${l}`.trimEnd()).join('\n')}\n${indent} */\n`;
}

export function typesText(plugin, template) {
    const infoEntries = (section, entries) => entries.map(e => {
        const fields = [`readonly type: ParameterType.${e.type}`];
        if (e.array) fields.push('readonly array: true');
        if (e.defaultType !== null) fields.push(`readonly default: ${e.defaultType}`);
        return `${tsdoc(e.doc, '        ')}        readonly ${e.name}: { ${fields.join('; ')} };`;
    }).join('\n');
    const members = (entries, dataRow) => entries.map(e => {
        const tags = !dataRow && e.optional ? [`@defaultValue \`${e.defaultCell.replace(/`/g, '')}\``] : [];
        return `${tsdoc(e.doc, '    ', tags)}    ${e.name}${!dataRow && e.optional ? '?' : ''}: ${e.ts};`;
    }).join('\n');
    const statics = plugin.statics.map(s => {
        const doc = s.doc || (s.signature ? '' : 'A static function of the plugin class.');
        const note = s.signature ? [] : ['Declared here as callable only: its arguments and result are not described.'];
        return `${tsdoc(doc, '    ', note)}    static ${s.signature || `${s.name}(...args: any[]): unknown`};`;
    }).join('\n');
    return fill(template, 'types template', {
        NAME: JSON.stringify(plugin.name),
        INFO_PARAMETERS: infoEntries('parameters', plugin.parameters),
        INFO_DATA: infoEntries('data', plugin.data),
        PARAMETERS: members(plugin.parameters, false),
        DATA: members(plugin.data, true),
        STATICS: statics,
    });
}

const cell = text => text.replace(/\|/g, '\\|');

export function parameterRows(plugin) {
    return ['| Parameter | Type | Default | Description |', '| --- | --- | --- | --- |',
        ...plugin.parameters.map(e => `| ${e.name} | ${e.word} | ${e.defaultCell} | ${cell(e.doc)} |`)].join('\n');
}

export function dataRows(plugin) {
    return ['| Name | Type | Value |', '| --- | --- | --- |',
        ...plugin.data.map(e => `| ${e.name} | ${e.word} | ${cell(e.doc)} |`)].join('\n');
}

function fill(template, what, values) {
    for (const name of Object.keys(values))
        if (!template.includes(`@${name}@`)) fail(`the ${what} must hold @${name}@`);
    const unknown = [...template.matchAll(/@([A-Z][A-Z_]*)@/g)].map(m => m[1]).filter(n => !(n in values));
    if (unknown.length) fail(`the ${what} has @${unknown.join('@, @')}@, which nothing fills`);
    return template.replace(/@([A-Z][A-Z_]*)@/g, (_, name) => values[name]);
}

function main() {
    const { values: args } = parseArgs({
        options: Object.fromEntries(['script', 'source', 'types-template', 'readme-template', 'out']
            .map(name => [name, { type: 'string' }])),
    });
    for (const name of ['script', 'source', 'types-template', 'readme-template', 'out'])
        if (!args[name]) fail(`--${name} is required`);
    const plugin = describePlugin(args.script, args.source);
    for (const s of plugin.statics.filter(s => !s.signature))
        console.warn(`plugin_package.mjs: static ${s.name} is declared as callable only; ` +
            'give it a signature in knownStatics');
    fs.mkdirSync(path.join(args.out, 'dist'), { recursive: true });
    fs.writeFileSync(path.join(args.out, 'dist', 'index.d.ts'),
        typesText(plugin, fs.readFileSync(args['types-template'], 'utf8')));
    fs.writeFileSync(path.join(args.out, 'README.md'), fill(fs.readFileSync(args['readme-template'], 'utf8'),
        'README template', { VERSION: plugin.version, PARAMETERS: parameterRows(plugin), DATA: dataRows(plugin) }));
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
    try {
        main();
    } catch (error) {
        if (!(error instanceof PackageError)) throw error;
        console.error(`plugin_package.mjs: ${error.message}`);
        process.exit(1);
    }
}
