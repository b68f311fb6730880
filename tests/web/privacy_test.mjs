// Nothing sent, nothing kept: through a whole run and into the next, the browser loads the page's
// own file and nothing else (no request of any scheme but file, data and blob, and of file only
// the page), a connection the page might try is refused by its own security policy, and no
// cookie, localStorage, sessionStorage, IndexedDB or Cache Storage is written, nor even tried.
import http from 'node:http';
import { TintmeterPage, options, runCases, check, checkEqual, experimentUrl } from './harness.mjs';

const opts = options();
const pageUrl = experimentUrl(opts.page);

// Recorded in the page before any of its own script runs: every try at storage, even one undone
// at once.
function watchStorage() {
    const tries = [];
    window.__storageTries = tries;
    const note = what => tries.push(what);
    for (const [name, proto] of [['Storage', Storage.prototype]])
        for (const method of ['setItem', 'removeItem', 'clear']) {
            const original = proto[method];
            proto[method] = function (...args) { note(`${name}.${method}`); return original.apply(this, args); };
        }
    const cookie = Object.getOwnPropertyDescriptor(Document.prototype, 'cookie');
    Object.defineProperty(Document.prototype, 'cookie', {
        get() { return cookie.get.call(this); },
        set(value) { note('document.cookie'); cookie.set.call(this, value); },
        configurable: true,
    });
    if (window.indexedDB) {
        const open = IDBFactory.prototype.open;
        IDBFactory.prototype.open = function (...args) { note('indexedDB.open'); return open.apply(this, args); };
    }
    if (window.CacheStorage) {
        const open = CacheStorage.prototype.open;
        CacheStorage.prototype.open = function (...args) { note('caches.open'); return open.apply(this, args); };
    }
    window.addEventListener('securitypolicyviolation', e => {
        (window.__violations ||= []).push(`${e.effectiveDirective} ${e.blockedURI}`);
    });
}

// A server on this machine's loopback that counts what reaches it: the page's connection tries
// must not, a plain navigation must.
const hits = [];
const server = http.createServer((request, response) => {
    hits.push(request.url);
    response.end('seen');
});
await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;
process.on('exit', () => server.close());

await runCases([{ name: `${opts.browser} whole run` }], async () => {
    const t = await TintmeterPage.open(opts.browser, opts, {}, { beforeLoad: async page => {
        await page.evaluateOnNewDocument(watchStorage);
        const requests = [];
        page.on('request', request => requests.push(request.url()));
        return requests;
    } });
    try {
        // A whole run by keys, then the next run started.
        for (let i = 0; i < 14; ++i) {
            const before = await t.paints();
            await t.page.keyboard.press(i % 2 ? 'n' : 'y');
            await t.waitForPaints(before + 1);
        }
        checkEqual((await t.grid())[1].slice(1).filter(cell => cell !== '').length, 13, 'answers after the run');
        const before = await t.paints();
        await t.page.keyboard.press('Enter');
        await t.waitForPaints(before + 1);

        // Only the file itself, and what the page makes of its own data. Chromium reports the
        // page's own load among its requests; Firefox reports requests over the network only.
        const foreign = t.requests.filter(url => !/^(data|blob):/.test(url) && url !== pageUrl);
        checkEqual(foreign, [], 'requests other than the page');
        if (opts.browser === 'chromium')
            check(t.requests.includes(pageUrl), `the page's own load not among ${t.requests.length} requests: the watch is blind`);
        // What the page itself fetched, as its own record of resources has it: nothing.
        const resources = await t.page.evaluate(() => performance.getEntriesByType('resource').map(e => e.name));
        checkEqual(resources.filter(url => !/^(data|blob):/.test(url)), [], "resources in the page's timing record");

        // The page's policy forbids connections: a fetch to the loopback server is refused before
        // it leaves the browser.
        const tried = await t.page.evaluate(async origin => {
            try {
                await fetch(`${origin}/fetched`);
                return 'fetched';
            } catch (error) {
                await new Promise(resolve => setTimeout(resolve, 100));
                return (window.__violations || []).join(';') || `failed without a policy violation: ${error}`;
            }
        }, origin);
        check(/^connect-src /.test(tried) || /^default-src /.test(tried), `a fetch from the page: ${tried}`);
        checkEqual(t.requests.filter(url => url.startsWith('http')), [], 'requests that left the page');
        checkEqual(hits, [], 'what reached the loopback server from the page');

        // Nothing written, nothing tried.
        const stored = await t.page.evaluate(async () => ({
            tries: window.__storageTries,
            cookie: document.cookie,
            localStorage: localStorage.length,
            sessionStorage: sessionStorage.length,
            indexedDB: indexedDB.databases ? (await indexedDB.databases()).map(d => d.name) : [],
            caches: window.caches ? await caches.keys().catch(() => []) : [],
        }));
        checkEqual(stored, { tries: [], cookie: '', localStorage: 0, sessionStorage: 0, indexedDB: [], caches: [] },
            'storage after a run');
        const cookies = await t.session.browser.cookies();
        checkEqual(cookies, [], "the browser's cookies");

        // The watch and the server do see a request: a second tab sent to the server.
        const probe = await t.session.browser.newPage();
        const seen = [];
        probe.on('request', request => seen.push(request.url()));
        await probe.goto(`${origin}/seen`, { timeout: 10000 });
        check(seen.includes(`${origin}/seen`), `the request watch saw ${JSON.stringify(seen)}: it is blind`);
        check(hits.includes('/seen'), `the server saw ${JSON.stringify(hits)}: it is deaf`);
    } finally {
        await t.close();
    }
});
