// The reference photograph covers exactly 857 x 857 device pixels, each equal to the desktop's,
// at every display scale and page zoom in the table: found pixel for pixel in the browser's own
// screenshot, never resampled, and the page never falls back to saying 1:1 cannot be had.
import { TintmeterPage, options, runCases, check, checkEqual, findImage, readStimulusSet } from './harness.mjs';

const opts = options();
const reference = readStimulusSet(opts.stimuli).get('100');

// scale: the browser's display scale; zoom: its page zoom, as set in its settings. The device
// pixel ratio the page sees is their product.
const cases = [
    { scale: 1 }, { scale: 1.25 }, { scale: 1.5 }, { scale: 2 }, { scale: 3 },
    { scale: 1, zoom: 1.25 }, { scale: 2, zoom: 0.9 },
].map(c => ({ zoom: 1, ...c, name: `${opts.browser} scale ${c.scale}${c.zoom ? ` zoom ${c.zoom}` : ''}` }));

// Firefox's screenshot is taken at the chrome's scale, so under a page zoom its pixels are not the
// device's; there the page's own account of the canvas stands in for the picture (below).
const screenshotIsDevicePixels = c => opts.browser === 'chromium' || c.zoom === 1;

await runCases(cases, async c => {
    const t = await TintmeterPage.open(opts.browser, opts, { scale: c.scale, zoom: c.zoom });
    try {
        const s = await t.state();
        check(Math.abs(s.dpr / (c.scale * c.zoom) - 1) < 0.02, `devicePixelRatio ${s.dpr}, expected ${c.scale * c.zoom}`);
        check(!s.noExact, 'the page says 1:1 device pixels cannot be had');
        checkEqual([s.canvasWidth, s.canvasHeight], [857, 857], 'canvas backing store');
        // What the browser says the canvas covers, in device pixels.
        const box = await t.page.evaluate(() => new Promise(resolve => {
            const observer = new ResizeObserver(([entry]) => {
                observer.disconnect();
                const size = entry.devicePixelContentBoxSize[0];
                resolve([size.inlineSize, size.blockSize]);
            });
            observer.observe(document.getElementById('display'), { box: 'device-pixel-content-box' });
        }));
        checkEqual(box, [857, 857], 'device-pixel content box');
        if (screenshotIsDevicePixels(c)) {
            // The whole viewport, its size checked to be the device's.
            const { image, near } = await t.shot(null);
            const expectedWidth = Math.round(s.innerWidth * s.dpr);
            check(Math.abs(image.width - expectedWidth) <= 1,
                `screenshot ${image.width} wide, not the viewport's ${expectedWidth} device pixels`);
            const at = findImage(image, reference, near);
            if (!at) t.keep(image, `scale${c.scale}-zoom${c.zoom}`);
            check(at, `the reference is not on screen pixel for pixel near (${near.x}, ${near.y})`);
        } else {
            const pixels = Buffer.from(await t.page.evaluate(() => {
                const data = document.getElementById('display').getContext('2d').getImageData(0, 0, 857, 857).data;
                let text = '';
                for (let i = 0; i < data.length; i += 0x8000)
                    text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
                return btoa(text);
            }), 'base64');
            check(findImage({ width: 857, height: 857, rgba: pixels }, reference, { x: 0, y: 0 }, 0),
                "the canvas's pixels are not the reference's");
        }
    } finally {
        await t.close();
    }
});
