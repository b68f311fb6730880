// The picture of the page for docs/web.md: Chromium at a display scale of 1.5, after a run
// answered by keys (a mix of Y and N), in device pixels, the whole page.
//   screenshot.mjs --page tintmeter.html --out docs/web_scale_1.5.png
import fs from 'node:fs';
import { parseArgs } from 'node:util';
import { launch } from './browser.mjs';
import { experimentUrl } from './harness.mjs';
import { encodePng, decodePng } from './images.mjs';

const { values } = parseArgs({ options: { page: { type: 'string' }, out: { type: 'string' } } });
if (!values.page || !fs.existsSync(values.page)) throw new Error(`no page at ${values.page}: run scripts/web.sh first`);
const scale = 1.5;

const session = await launch('chromium', { scale, width: 1300, height: 1100 });
try {
    const { page } = session;
    await page.goto(experimentUrl(values.page), { waitUntil: 'load' });
    const paints = () => page.evaluate(() => Number(document.documentElement.dataset.paints || 0));
    await page.waitForFunction(() => Number(document.documentElement.dataset.paints || 0) >= 1, { polling: 'raf' });
    const answers = 'yYNnyNYynNYnyY';
    for (const key of answers) {
        const before = await paints();
        await page.keyboard.press(key);
        await page.waitForFunction(n => Number(document.documentElement.dataset.paints) > n, { polling: 'raf' }, before);
    }
    const filled = await page.evaluate(() =>
        [...document.querySelectorAll('#grid tr:nth-child(2) td')].filter(td => td.textContent.trim() !== '').length);
    if (filled !== 13) throw new Error(`${filled} answers in the grid after a run, not 13`);
    // What the page shows, to its furthest control and a margin, on whole device pixels (the
    // document itself is at least the window's size).
    const { width, height } = await page.evaluate(() => {
        let right = 0, bottom = 0;
        for (const element of document.body.querySelectorAll('*')) {
            const r = element.getBoundingClientRect();
            if (r.width && r.height) {
                right = Math.max(right, r.right + scrollX);
                bottom = Math.max(bottom, r.bottom + scrollY);
            }
        }
        return { width: right + 8, height: bottom + 8 };
    });
    const clip = { x: 0, y: 0, width: Math.ceil(width * scale) / scale, height: Math.ceil(height * scale) / scale };
    const png = Buffer.from(await page.screenshot({ encoding: 'binary', clip, captureBeyondViewport: true }));
    // Written again through our own encoder: the same pixels, without the browser's metadata.
    fs.writeFileSync(values.out, encodePng(decodePng(png)));
    const shot = decodePng(png);
    console.log(`${values.out}: ${shot.width} x ${shot.height} device pixels at scale ${scale}`);
} finally {
    await session.close();
}
