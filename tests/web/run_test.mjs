// Two whole runs by keys, as a participant makes them: every picture shown found pixel for pixel
// among the desktop's fourteen and so identified by its pixels alone (nothing in the page names
// the level on show), each answer checked to land in the table under that picture's level, the
// thirteen levels each shown once per run, the next run in a fresh order; then the keys an input
// method turns into "Process", the copy shortcut and what the page says of it, the question
// before leaving with answers nobody copied, and C ending the session with the grid left to read
// and copy. With ?observer=NAME, the copy of every run of the session as labelled lines, and a
// name those lines cannot carry refused before any run.
import { TintmeterPage, options, runCases, check, checkEqual, readStimulusSet, press, asksBeforeLeaving, fileUrl } from './harness.mjs';

const opts = options();
const set = readStimulusSet(opts.stimuli);
const levels = ['00', '05', '10', '15', '20', '25', '30', '35', '40', '45', '50', '55', '60'];
const finished = '１試行終わり';

// Answers as typed, both cases of both letters mixed; the grid shows them in capitals.
const firstRun = ['Y', 'n', 'y', 'N', 'N', 'y', 'Y', 'n', 'Y', 'y', 'N', 'n', 'Y'];
const secondRun = ['n', 'N', 'ime:KeyY', 'y', 'Y', 'ime:KeyN', 'n', 'Y', 'N', 'y', 'n', 'Y', 'N'];


// Presses `key` and waits for the display to be drawn anew.
async function pressAndWait(t, key) {
    const before = await t.paints();
    await press(t, key);
    await t.waitForPaints(before + 1);
}

// Nothing is drawn and the table stays as it was after `key`.
async function pressIgnored(t, key) {
    const before = await t.paints();
    const grid = await t.grid();
    await press(t, key);
    await t.page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => setTimeout(resolve, 200))));
    checkEqual(await t.paints(), before, `paints after ${key}`);
    checkEqual(await t.grid(), grid, `table after ${key}`);
}

// Copies by Ctrl+C (`how` 'c'), Ctrl+Insert ('Insert') or the copy button ('button') and
// returns what the page put on the clipboard, or null for nothing.
async function copyByKeys(t, how = 'c') {
    // The listener is in place before the keys are sent: a key may otherwise reach the page
    // first, and its copy go unseen.
    const watch = await t.page.evaluateHandle(() => ({
        copied: new Promise(resolve => {
            window.addEventListener('copy', e => resolve(e.clipboardData.getData('text/plain')), { once: true });
            setTimeout(() => resolve(null), 5000);
        }),
    }));
    if (how === 'button') {
        await t.page.click('#copy');
    } else {
        await t.page.keyboard.down('Control');
        await t.page.keyboard.press(how);
        await t.page.keyboard.up('Control');
    }
    const copied = await t.page.evaluate(w => w.copied, watch);
    await watch.dispose();
    return copied;
}

function answerOf(key) {
    return key.startsWith('ime:') ? key.slice(7) : key.toUpperCase();
}

// Answers a run whose first picture is on show at `at`: returns the levels in the order shown.
async function answerRun(t, answers, at) {
    const order = [];
    for (const [i, key] of answers.entries()) {
        const { key: level } = await t.shown(set, at);
        check(level && level !== '100', `presentation ${i + 1}: ${level ? 'the reference' : 'no stimulus image'} on show`);
        order.push(level);
        await pressAndWait(t, key);
        const [, row] = await t.grid();
        checkEqual(row[1 + levels.indexOf(level)], answerOf(key), `answer to presentation ${i + 1} under ${level}`);
        const filled = row.slice(1).filter(cell => cell !== '').length;
        checkEqual(filled, i + 1, `answers in the table after presentation ${i + 1}`);
    }
    checkEqual([...order].sort(), levels, 'levels shown in a run');
    const { key: after } = await t.shown(set, at);
    checkEqual(after, '100', 'picture after the thirteenth answer');
    const [, row] = await t.grid();
    const expected = levels.map(level => answerOf(answers[order.indexOf(level)]));
    checkEqual(row.slice(1), expected, 'answer row after the run');
    const s = await t.state();
    checkEqual(s.status, finished, 'status after the run');
    return order;
}

// The line of a run as the threshold tool reads it: the answer to each level in the grid's order,
// from the keys pressed and the order the pictures showed.
function lineOf(answers, order) {
    return levels.map(level => order.includes(level) ? answerOf(answers[order.indexOf(level)]) : '-').join('');
}

async function twoRunsByKeys(c) {
    const t = await TintmeterPage.open(opts.browser, opts, { scale: c.scale });
    try {
        // Keys work from the start, without a click: the start button has the focus.
        checkEqual((await t.state()).focus, 'start', 'focus at start');
        const first = await t.shown(set);
        checkEqual(first.key, '100', 'picture at start');
        const [header, row] = await t.grid();
        checkEqual(header, ['', ...levels], 'header row');
        checkEqual(row, ['反応', ...levels.map(() => '')], 'answer row at start');

        // A key that is no answer does nothing; Y starts the run without answering anything.
        await pressIgnored(t, 'x');
        await pressAndWait(t, 'y');
        const order1 = await answerRun(t, firstRun, first.at);
        // The run is over: answers no longer land, the next-run button has the focus.
        await pressIgnored(t, 'y');
        checkEqual((await t.state()).focus, 'next', 'focus after the run');

        // Ctrl+C copies the answer row in the grid's order, and answers nothing.
        const text = await copyByKeys(t);
        check(text !== null, 'Ctrl+C copied nothing');
        const [, rowAfter] = await t.grid();
        checkEqual(text.replace(/[\s,]/g, ''), rowAfter.slice(1).join(''), 'copied answers');
        check(!(await t.state()).ended, 'Ctrl+C ended the session');
        // The clipboard shows nothing, so the page says it copied.
        checkEqual(await t.page.evaluate(() => document.getElementById('copied').textContent), 'コピーしました',
            'what the page says once the answers are copied');
        check(!(await asksBeforeLeaving(t)), 'leaving the page asked about answers already copied');

        // Enter on the next-run button: the table emptied, the first picture of a fresh order.
        await pressAndWait(t, 'Enter');
        const [, emptied] = await t.grid();
        checkEqual(emptied.slice(1), levels.map(() => ''), 'answer row of the next run');
        const order2 = await answerRun(t, secondRun, first.at);
        check(order2.join() !== order1.join(), `the second run repeated the first order ${order1}`);

        // A reload now would lose answers nobody copied: the browser asks first.
        check(await asksBeforeLeaving(t), 'leaving the page with uncopied answers in the grid was not asked about');

        // C ends the session: the page says so and takes no more keys, but the grid stays, to
        // be read and copied.
        const [, last] = await t.grid();
        await t.page.keyboard.press('c');
        await t.page.waitForFunction(() => !document.getElementById('ended').hidden, { timeout: 5000 });
        await pressIgnored(t, 'y');
        await pressIgnored(t, 'Enter');
        checkEqual((await t.grid())[1], last, 'the grid after C');
        checkEqual(await copyByKeys(t), last.slice(1).join('') + '\n', 'the line Ctrl+C copies after C');
    } finally {
        await t.close();
    }
}

// The page in `lang` (the window's own texts by default, as every test here opens it) for the
// observer `name`.
function observerUrl(name, lang = 'ja') {
    return `${fileUrl(opts.page)}?lang=${lang}&observer=${encodeURIComponent(name)}`;
}

// ?observer=Ann: the copy is every run of the session, each kept as the next run empties the
// grid, the run in the grid once it has an answer; kept runs not yet copied are uncopied answers.
async function observedSession() {
    const t = await TintmeterPage.open(opts.browser, opts, {}, { url: observerUrl('Ann') });
    try {
        const first = await t.shown(set);
        checkEqual(await copyByKeys(t), 'Ann: -------------\n', 'copied before any answer');
        await pressAndWait(t, 'y');
        const line1 = lineOf(firstRun, await answerRun(t, firstRun, first.at));
        checkEqual(await copyByKeys(t), `Ann: ${line1}\n`, 'copied after the first run');
        await pressAndWait(t, 'Enter');
        checkEqual(await copyByKeys(t), `Ann: ${line1}\n`, 'copied as the second run opens, nothing answered in it');
        const line2 = lineOf(secondRun, await answerRun(t, secondRun, first.at));
        await pressAndWait(t, 'Enter');
        check(await asksBeforeLeaving(t), 'leaving the page with the second run kept but not copied was not asked about');
        checkEqual(await copyByKeys(t, 'Insert'), `Ann: ${line1}\nAnn: ${line2}\n`, 'copied by Ctrl+Insert as the third run opens');
        check(!(await asksBeforeLeaving(t)), 'leaving the page asked about runs already copied');
        // One answer in the third run: it counts, the levels not shown yet as passed over.
        const { key: level } = await t.shown(set, first.at);
        await pressAndWait(t, 'n');
        const line3 = lineOf(['n'], [level]);
        checkEqual(await copyByKeys(t), `Ann: ${line1}\nAnn: ${line2}\nAnn: ${line3}\n`, 'copied after one answer in the third run');
        // Ended, the session's runs can still be copied.
        await t.page.keyboard.press('c');
        await t.page.waitForFunction(() => !document.getElementById('ended').hidden, { timeout: 5000 });
        checkEqual(await copyByKeys(t), `Ann: ${line1}\nAnn: ${line2}\nAnn: ${line3}\n`, 'copied after C');
    } finally {
        await t.close();
    }
}

// A name as the window takes it, spaces around it trimmed: the copy button, before any answer,
// copies the one empty line under that name.
async function observedBeforeAnyAnswer(c) {
    const t = await TintmeterPage.open(opts.browser, opts, {}, { url: observerUrl(c.observer) });
    try {
        checkEqual(await copyByKeys(t, 'button'), `${c.label}: -------------\n`, 'copied by the button');
    } finally {
        await t.close();
    }
}

// Where the page cannot show the picture one to one (here a zoom of the page's own, which would
// resample it) it shows none, and a Y or N then answers nothing; once the picture is back, the
// keys work again.
async function withheldTakesNoAnswer() {
    const t = await TintmeterPage.open(opts.browser, opts, {});
    try {
        await pressAndWait(t, 'y'); // the first test picture
        await t.page.evaluate(() => { document.body.style.zoom = '1.1'; });
        await t.page.waitForFunction(() => document.getElementById('no-exact')?.hidden === false, { timeout: 10000 });
        for (const key of ['y', 'N']) await pressIgnored(t, key);
        checkEqual((await t.grid())[1].slice(1).join(''), '', 'answers filed with no picture on screen');
        await t.page.evaluate(() => { document.body.style.zoom = ''; });
        await t.page.waitForFunction(() => document.getElementById('no-exact')?.hidden === true, { timeout: 10000 });
        await pressAndWait(t, 'y');
        checkEqual((await t.grid())[1].slice(1).join(''), 'Y', 'the answer once the picture is back');
    } finally {
        await t.close();
    }
}

// Names the labelled lines cannot carry, as the window refuses them: each opens no session, the
// page saying why in its language, with no form to answer or copy from. One browser for them all.
const refused = '?observer= の観察者名は使えません。コロン（: ：）と改行を含まず、# で始まらない名前にしてください。指定された名前: ';
const refusedNames = [
    { what: 'a colon', observer: 'Ann:2' },
    { what: 'a full-width colon', observer: 'Ann：2' },
    { what: 'a line break', observer: 'Ann\nBerg' },
    { what: 'a carriage return', observer: 'Ann\rBerg' },
    { what: 'a leading #', observer: '#Ann' },
    { what: 'nothing', observer: '' },
    { what: 'spaces only', observer: '   ' },
    { what: 'a colon, the page in German', observer: 'Ann:2', lang: 'de',
      message: 'Der Beobachtername in ?observer= ist nicht verwendbar. Geben Sie einen Namen ohne Doppelpunkt (: ：) und ohne Zeilenumbruch an, der nicht mit # beginnt. Angegebener Name: ' },
];

async function observersRefused() {
    const t = await TintmeterPage.open(opts.browser, opts, {}, { url: 'about:blank', wait: false });
    try {
        for (const c of refusedNames) {
            await t.page.goto(observerUrl(c.observer, c.lang), { waitUntil: 'load' });
            const said = await t.page.waitForFunction(() => {
                const failure = document.getElementById('failure');
                return !failure.hidden && failure.textContent;
            }, { timeout: 15000 });
            checkEqual(await said.jsonValue(), (c.message || refused) + JSON.stringify(c.observer), `${c.what}: what the page says`);
            checkEqual(await t.page.evaluate(() => document.getElementById('form')), null, `${c.what}: the form on the page`);
            checkEqual(await t.paints(), 0, `${c.what}: pictures drawn`);
        }
    } finally {
        await t.close();
    }
}

const cases = [
    ...[1, 1.5].map(scale => ({ name: `${opts.browser} scale ${scale}`, scale, body: twoRunsByKeys })),
    { name: `${opts.browser} observer Ann, three runs`, body: observedSession },
    { name: `${opts.browser} observer " アンナ " before any answer`, observer: ' アンナ ', label: 'アンナ', body: observedBeforeAnyAnswer },
    { name: `${opts.browser} observer names refused`, body: observersRefused },
    { name: `${opts.browser} no picture shown, no answer taken`, body: withheldTakesNoAnswer },
];

await runCases(cases, c => c.body(c));
