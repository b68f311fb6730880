// Debian's Chromium and Firefox ESR, started headless through puppeteer-core (which downloads no
// browser) with a fresh profile each, at a display scale set the way a user's machine sets it:
// Chromium's --force-device-scale-factor, Firefox's layout.css.devPixelsPerPx. Neither is
// emulated: an emulated device pixel ratio is drawn at 1 and resampled, which would prove nothing
// about the page's pixels.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

// puppeteer-core lives where `npm ci` put it (the build tree), not beside these sources.
const modules = process.env.TINTMETER_WEB_MODULES;
if (!modules) throw new Error('TINTMETER_WEB_MODULES is not set: the directory holding node_modules/puppeteer-core');
const puppeteer = createRequire(path.resolve(modules, 'package.json'))('puppeteer-core');

export const browserNames = ['chromium', 'firefox'];

const executables = {
    chromium: process.env.TINTMETER_CHROMIUM || '/usr/bin/chromium',
    firefox: process.env.TINTMETER_FIREFOX || '/usr/bin/firefox-esr',
};

// Chromium's flags for a machine with no network beyond its own: without the background ones it
// keeps trying hosts it cannot reach, and as root it needs no sandbox to start at all.
const chromiumArgs = [
    '--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run', '--disable-quic', '--no-default-browser-check',
    '--hide-scrollbars', '--font-render-hinting=none',
];

// Chromium keeps a page's zoom in its profile; a default zoom written there before the start is
// the zoom a user sets in the browser's settings. Its unit is the logarithm of the factor to the
// base 1.2, under the key Chromium gives the default storage partition.
function writeChromiumZoom(profile, zoom) {
    fs.mkdirSync(path.join(profile, 'Default'), { recursive: true });
    const level = Math.log(zoom) / Math.log(1.2);
    fs.writeFileSync(path.join(profile, 'Default', 'Preferences'),
        JSON.stringify({ partition: { default_zoom_level: { x: level } } }));
}

// Opens `browserName` on a fresh profile at `scale` (and `zoom`, the browser's page zoom), its
// window `width` x `height` CSS pixels. With `fullScreen`, Chromium's screen is that size and
// the window is put in full screen on it, as a study's full-screen request puts it; Firefox
// headless has no screen to fill, and its window's viewport stands in for one.
// Returns {browser, page, name, scale, zoom, close}.
export async function launch(browserName, { scale = 1, zoom = 1, width = 1400, height = 1200, fullScreen = false } = {}) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), `tintmeter-web-${browserName}-`));
    let browser;
    if (browserName === 'chromium') {
        if (zoom !== 1) writeChromiumZoom(profile, zoom);
        const args = [...chromiumArgs, `--force-device-scale-factor=${scale}`, `--window-size=${width},${height}`];
        if (fullScreen) {
            args.push(`--screen-info={${Math.round(width * scale)}x${Math.round(height * scale)} devicePixelRatio=${scale}}`);
        }
        if (process.getuid?.() === 0) args.push('--no-sandbox');
        browser = await puppeteer.launch({
            browser: 'chrome', executablePath: executables.chromium, headless: true, userDataDir: profile,
            defaultViewport: null, args, ignoreDefaultArgs: ['--enable-automation'],
        });
    } else if (browserName === 'firefox') {
        const prefs = {
            'layout.css.devPixelsPerPx': String(scale),
            // A fresh profile's first start reaches for updates, telemetry and remote settings;
            // nothing here can reach them and the page needs none.
            'app.update.enabled': false, 'datareporting.policy.dataSubmissionEnabled': false,
            'toolkit.telemetry.enabled': false, 'network.connectivity-service.enabled': false,
            'browser.safebrowsing.update.enabled': false, 'extensions.update.enabled': false,
        };
        if (zoom !== 1) {
            execFileSync('python3', [path.join(here, 'firefox_zoom.py'), path.join(profile, 'content-prefs.sqlite'), String(zoom)]);
        }
        browser = await puppeteer.launch({
            browser: 'firefox', executablePath: executables.firefox, headless: true, userDataDir: profile,
            defaultViewport: null, args: [`--width=${width}`, `--height=${height}`], extraPrefsFirefox: prefs,
        });
    } else {
        throw new Error(`unknown browser ${browserName}`);
    }
    const [page] = await browser.pages();
    if (fullScreen && browserName === 'chromium') {
        const client = await page.target().createCDPSession();
        const { windowId } = await client.send('Browser.getWindowForTarget');
        await client.send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'fullscreen' } });
    }
    return {
        browser, page, name: browserName, scale, zoom,
        async close() {
            await browser.close().catch(() => {});
            fs.rmSync(profile, { recursive: true, force: true });
        },
    };
}

export function fileUrl(file) {
    return pathToFileURL(path.resolve(file)).href;
}
