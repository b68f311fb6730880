'use strict';

// The fit runs in the C++ of the threshold tool, compiled to WebAssembly: the script #engine
// holds the module's bytes (thresholdEngineWasm, in base64), defines createThresholdEngine and
// tintmeterBytes, which decodes them (web/bytes.js), and carries the page's translations. A
// bootstrap of many samples takes seconds, so it runs in a worker made from that same script,
// and the page stays usable and can stop it. Where a worker cannot be had, the fit runs in the
// page itself.

// The engine, started from the bytes in the page. Handed them, the loader fetches nothing: left
// to find them itself it would fetch even a data: URL, which the page's policy refuses.
function startEngine() {
    /* global createThresholdEngine, thresholdEngineWasm, tintmeterBytes */
    return createThresholdEngine({wasmBinary: tintmeterBytes(thresholdEngineWasm)});
}

// One analysis, as the tool would make it of a file with these options. Runs in the worker and,
// as a fallback, in the page; it uses nothing but its arguments.
function analyseWith(engine, request) {
    const started = performance.now();
    for (const input of request.inputs) {
        const size = input.bytes.length;
        // Copied to the heap, not the stack: pasted runs may be longer than the engine's stack.
        const at = engine._malloc(Math.max(size, 1));
        engine.HEAPU8.set(input.bytes, at);
        try {
            engine.ccall('tintmeter_threshold_add_input', null, ['number', 'number', 'string'],
                [at, size, input.name]);
        } finally {
            engine._free(at);
        }
    }
    const status = engine.ccall('tintmeter_threshold_analyse', 'number',
        ['string', 'number', 'string', 'string', 'string', 'number', 'string', 'number'],
        [request.curve, request.lapse ? 1 : 0, request.samples, request.seed, request.by,
            request.excludeInterrupted ? 1 : 0, request.model, request.plan ? 1 : 0]);
    return {
        status,
        report: engine.UTF8ToString(engine._tintmeter_threshold_report()),
        message: engine.UTF8ToString(engine._tintmeter_threshold_message()),
        svg: engine.UTF8ToString(engine._tintmeter_threshold_svg()),
        subject: engine.UTF8ToString(engine._tintmeter_threshold_subject()),
        errorLine: engine._tintmeter_threshold_error_line(),
        milliseconds: performance.now() - started,
    };
}

// The worker's side: start the engine once, then answer each request in turn.
function workerMain() {
    /* global startEngine, analyseWith */
    const engine = startEngine();
    engine.then(() => self.postMessage({ready: true}),
        (error) => self.postMessage({failure: 'the engine did not start: ' + error}));
    self.onmessage = (event) => {
        engine.then((module) => {
            let reply;
            try {
                reply = {result: analyseWith(module, event.data)};
            } catch (error) {
                reply = {failure: String(error)};
            }
            self.postMessage(reply);
        }, (error) => self.postMessage({failure: 'the engine did not start: ' + error}));
    };
}

// The page's words, in Japanese, the window's own language, as this script's texts and the
// sources of their translations (web/translations/threshold_*.ts, read by make_face.py into
// tintmeterTranslations). The report and the plot are the command's, word for word, in English
// whatever the page's language. Those holding markup are set as HTML: they are this script's own
// constants and the build's translations of them.
const pageTexts = {
    title: "tintmeter: 反応から閾値を求める",
    heading: "反応から閾値を求める",
    intro: "表から書き写した試行を、1 行に 1 試行ずつ貼り付けてください。レベル 00 から 60 までの 13 の反応を表の順に、それぞれ <kbd>Y</kbd>、<kbd>N</kbd>、見送った提示は <kbd>-</kbd> で書きます。間の空白、カンマ、タブはあってもなくても構いません。空行と <kbd>#</kbd> で始まる行は読み飛ばします。このページは <code>tintmeter-threshold</code> と同じプログラムで心理測定関数を当てはめ、コマンドが出力する内容と描く曲線を示します。",
    many: "複数の観察者: <kbd>名前: NNNNNNYNYYYYY</kbd> のように名前を付けた行、一度に開くかドロップした複数のファイル (1 ファイルが 1 人)、または jsPsych が保存する CSV (観察者の名前の列を下で指定) が使えます。",
    note: "何も保存されず、何も送信されません。反応はこのページの中だけにあり、ページを閉じると消えます (報告や図を自分で保存した場合を除く)。<a href=\"tintmeter.html\">実験のページ</a>はこのページの隣にあります。",
    runsLabel: "試行 (1 行に 1 つ)",
    open: "ファイルを開く…",
    example: "計算例",
    fitLegend: "当てはめ",
    curve: "曲線",
    logistic: "ロジスティック",
    normal: "累積正規分布",
    lapse: "ラプス率を 0 から 0.06 の範囲で当てはめる",
    samples: "ブートストラップ標本数",
    seed: "シード",
    by: "CSV の観察者の列",
    excludeInterrupted: "ページが隠れた、フォーカスを失った、または全画面を出た間に示された画像を、見送った提示として数える (CSV)",
    model: "グループのモデル",
    modelDefault: "観察者が 6 人以上なら混合モデルも",
    modelMixed: "6 人未満でも混合モデルも",
    modelSummary: "まとめだけ (混合モデルなし)",
    plan: "計画: 他の試行数と観察者数での、閾値の 95 % 区間の幅の見込み",
    fit: "当てはめる",
    stop: "中止",
    prints: "<code>tintmeter-threshold</code> の出力",
    caption: "点は Y の割合 (面積は反応数に比例)、線は当てはめた曲線 (複数の観察者では各人の曲線を薄く、まとめた曲線をその上に)、50 % の線上に閾値とその 95 % 区間。",
    // With --plan the command draws the plan in the curve's place.
    planCaption: "観察者の人数ごとの線: 1 人あたりの試行数 (対数目盛) に対する、閾値の 95 % 区間の幅の見込み (当てはめから模擬した研究による)。破線は ±2 レベル、白抜きの点は閾値の定まらない研究が 5 % を超えた計画。",
    saveSvg: "図を保存 (SVG)",
    saveReport: "報告を保存 (テキスト)",
    readFrom: "{} から読み込み",
    workedExample: "計算例 docs/threshold_runs.txt",
    fitting: "当てはめ中…",
    fitted: "{} 秒で当てはめました。",
    stopped: "当てはめが終わる前に中止しました。何も当てはめていません。",
    fitStopped: "当てはめが止まりました: {}",
    plot: "図: {}",
    // Whole, not "plot" with the fit's name: that name is the fit legend's word in Japanese,
    // and a translation is found by its source alone.
    plotUntitled: "図: 当てはめ",
    limit: "開いたファイルは合わせて 10 MB まで読みます。実際の研究の反応はこれよりずっと小さく、1 試行はテキストで約 14 バイト、jsPsych の CSV で 1 行約 1 kB です。",
    tooLarge: "{}: このページが読むのは合わせて 10 MB までです。これより大きな入力は tintmeter-threshold で当てはめてください。",
    textNotFiles: "編集したテキストを当てはめます。開いたファイル ({}) は当てはめません。",
    backToFiles: "開いたファイルに戻す",
};

// What the page reads at most, all files opened at once together: a run is some 14 bytes as a
// line and about 1 kB as a row of jsPsych's CSV, so a real study is far below it, while a file
// hundreds of times larger would hold the page's memory many times over as bytes, text and copies
// in the engine. Checked by the files' sizes, before any of them is read.
const mostBytes = 10 * 1000 * 1000;

(() => {
    /* global tintmeterLanguage, tintmeterTranslations */
    const $ = (id) => document.getElementById(id);
    // As the experiment page chooses: ?lang=xx, else the browser's languages in their order.
    const asked = new URLSearchParams(location.search).get('lang');
    const language = tintmeterLanguage(
        asked ? [asked] : (navigator.languages || [navigator.language || '']), tintmeterTranslations);
    const translated = tintmeterTranslations[language] || {};
    const text = (key, value) => (translated[pageTexts[key]] ?? pageTexts[key])
        .replace('{}', () => (value === undefined ? '' : value));
    document.documentElement.lang = language;
    for (const element of document.querySelectorAll('[data-text]')) {
        element.innerHTML = text(element.dataset.text);
    }
    const runs = $('runs');
    const fileInput = $('file');
    const fitButton = $('fit');
    const stopButton = $('stop');
    const status = $('status');
    const message = $('message');
    const result = $('result');
    const report = $('report');
    const plot = $('plot');
    const saveSvg = $('save-svg');
    const saveReport = $('save-report');
    const caption = $('caption');
    const source = $('source');
    const backButton = $('back');
    const root = document.documentElement;

    // Files opened are analysed as their bytes, as the tool reads its FILEs (a broken byte is
    // reported, not mended), each file an observer, until the text is edited; then the text is
    // what counts, and the page says so beside a way back to the files.
    let opened = null; // [{name, bytes}], one or more
    // Files opened and then set aside by an edit of the text, which the page says, offering them
    // back: with hundreds of files, one stray keystroke would otherwise replace them unnoticed.
    let setAside = null;

    const namesOf = (files) => files.map((file) => file.name).join(', ');
    const decode = (bytes) => new TextDecoder('utf-8').decode(bytes);

    function showFiles(read) {
        runs.value = read.length === 1 ? decode(read[0].bytes)
            : read.map((file) => '# ' + file.name + '\n' + decode(file.bytes)).join('\n');
        opened = read;
        setAside = null;
        backButton.hidden = true;
        source.textContent = text('readFrom', namesOf(read));
        root.dataset.input = 'files';
    }

    function useText(words) {
        opened = null;
        setAside = null;
        backButton.hidden = true;
        source.textContent = words;
        root.dataset.input = 'text';
    }

    let worker = null;
    let pending = null; // the request a worker is working on: {resolve, reject}
    let inPage = null; // the engine started in the page, where no worker could be had

    function startWorker() {
        const text = $('engine').textContent + '\n' + startEngine + '\n' + analyseWith + '\n' +
            workerMain + '\nworkerMain();\n';
        const url = URL.createObjectURL(new Blob([text], {type: 'text/javascript'}));
        let started = false;
        let w;
        try {
            w = new Worker(url);
        } catch (error) {
            return;
        } finally {
            URL.revokeObjectURL(url);
        }
        worker = w;
        // A worker that fails before its engine has started is one this browser will not run
        // from here: the page does the work instead, from then on.
        const giveUp = () => {
            const waiting = pending;
            pending = null;
            w.terminate();
            worker = null;
            if (waiting) {
                analyseInPage(waiting.request).then(waiting.resolve, waiting.reject);
            }
        };
        w.onmessage = (event) => {
            const data = event.data;
            if (data.ready) {
                started = true;
                return;
            }
            if (!started) {
                giveUp();
                return;
            }
            const waiting = pending;
            pending = null;
            if (data.result) {
                waiting.resolve(data.result);
            } else {
                // The engine aborted (out of memory, say) and is of no further use.
                waiting.reject(new Error(text('fitStopped', data.failure)));
                restartWorker();
            }
        };
        w.onerror = (event) => {
            event.preventDefault();
            if (!started) {
                giveUp();
                return;
            }
            const waiting = pending;
            pending = null;
            if (waiting) {
                waiting.reject(new Error(text('fitStopped', event.message || 'the worker failed')));
            }
            restartWorker();
        };
    }

    function restartWorker() {
        if (worker) {
            worker.terminate();
        }
        worker = null;
        startWorker();
    }

    function analyseInPage(request) {
        if (!inPage) {
            inPage = startEngine();
        }
        // A moment for the status to be painted before the page is busy.
        return new Promise((resolve) => setTimeout(resolve, 20))
            .then(() => inPage)
            .then((engine) => analyseWith(engine, request));
    }

    function analyse(request) {
        if (!worker) {
            return analyseInPage(request);
        }
        return new Promise((resolve, reject) => {
            pending = {resolve, reject, request};
            worker.postMessage(request);
        });
    }

    function currentRequest() {
        return {
            inputs: opened !== null ? opened
                : [{name: 'pasted runs', bytes: new TextEncoder().encode(runs.value)}],
            by: $('by').value.trim(),
            excludeInterrupted: $('exclude-interrupted').checked,
            curve: $('curve').value,
            lapse: $('lapse').checked,
            samples: $('samples').value.trim(),
            seed: $('seed').value.trim(),
            model: $('model').value,
            plan: $('plan').checked,
        };
    }

    let svgUrl = null;
    let reportUrl = null;

    function replaceUrl(old, text, type) {
        if (old) {
            URL.revokeObjectURL(old);
        }
        return URL.createObjectURL(new Blob([text], {type}));
    }

    function showPlot(svgText) {
        const parsed = new DOMParser().parseFromString(svgText, 'image/svg+xml');
        const svg = document.importNode(parsed.documentElement, true);
        svg.setAttribute('aria-hidden', 'true');
        plot.replaceChildren(svg);
        // The plot's own title line (threshold and interval, or why there is none) names it.
        const title = svg.querySelector('text:nth-last-of-type(2)');
        plot.setAttribute('aria-label', title ? text('plot', title.textContent) : text('plotUntitled'));
    }

    function pointAtLine(line) {
        const lines = runs.value.split('\n');
        if (opened !== null || line < 1 || line > lines.length) {
            return;
        }
        let start = 0;
        for (let i = 0; i < line - 1; ++i) {
            start += lines[i].length + 1;
        }
        runs.focus();
        runs.setSelectionRange(start, start + lines[line - 1].length);
    }

    function show(outcome) {
        message.hidden = outcome.message === '';
        message.textContent = outcome.message;
        root.dataset.status = String(outcome.status);
        if (outcome.report === '') {
            result.hidden = true;
            report.textContent = '';
            plot.replaceChildren();
        } else {
            report.textContent = outcome.report;
            showPlot(outcome.svg);
            // The report's plan section is there exactly when the command drew the plan.
            caption.dataset.text = /^plan: /m.test(outcome.report) ? 'planCaption' : 'caption';
            caption.innerHTML = text(caption.dataset.text);
            svgUrl = replaceUrl(svgUrl, outcome.svg, 'image/svg+xml');
            reportUrl = replaceUrl(reportUrl, outcome.report, 'text/plain');
            saveSvg.href = svgUrl;
            saveReport.href = reportUrl;
            // Named after what they hold: the observer, or how many there are; nothing a file
            // system refuses in a name.
            const subject = outcome.subject.replace(/[\\/:*?"<>|\x00-\x1f]/g, '_')
                .replace(/\s+/g, '-');
            saveSvg.download = 'threshold-' + subject + '.svg';
            saveReport.download = 'threshold-' + subject + '.txt';
            result.hidden = false;
        }
        if (outcome.errorLine > 0) {
            pointAtLine(outcome.errorLine);
        }
        const seconds = (outcome.milliseconds / 1000).toFixed(outcome.milliseconds < 10 ? 3 : 2);
        status.textContent = outcome.report === '' ? '' : text('fitted', seconds);
        root.dataset.milliseconds = outcome.milliseconds.toFixed(1);
        root.dataset.fits = String(Number(root.dataset.fits || 0) + 1);
    }

    function setBusy(busy) {
        fitButton.disabled = busy;
        stopButton.disabled = !busy;
        root.dataset.busy = busy ? 'true' : 'false';
    }

    function fit() {
        if (fitButton.disabled) {
            return;
        }
        const request = currentRequest();
        setBusy(true);
        status.textContent = text('fitting');
        analyse(request).then(show, (error) => {
            message.hidden = false;
            message.textContent = error.message;
            status.textContent = '';
            root.dataset.status = 'failed';
            root.dataset.fits = String(Number(root.dataset.fits || 0) + 1);
        }).finally(() => setBusy(false));
    }

    function stop() {
        if (!pending) {
            return;
        }
        const waiting = pending;
        pending = null;
        restartWorker();
        waiting.reject(new Error(text('stopped')));
    }

    // Read in the page, nothing uploaded. Several files are several observers, as for the tool;
    // the text shows them one after another, each under its name as a comment.
    function openFiles(files) {
        const list = Array.from(files);
        let total = 0;
        for (const file of list) {
            total += file.size;
            if (total > mostBytes) {
                message.hidden = false;
                message.textContent = text('tooLarge', file.name);
                root.dataset.refused = file.name;
                return;
            }
        }
        Promise.all(list.map((file) => file.arrayBuffer().then(
            (buffer) => ({name: file.name, bytes: new Uint8Array(buffer)}),
            (error) => Promise.reject(new Error('cannot read ' + file.name + ': ' + error.message)))))
            .then((read) => {
                message.hidden = true;
                showFiles(read);
            }, (error) => {
                message.hidden = false;
                message.textContent = error.message;
            });
    }

    $('form').addEventListener('submit', (event) => {
        event.preventDefault();
        fit();
    });
    runs.addEventListener('keydown', (event) => {
        if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
            event.preventDefault();
            fit();
        }
    });
    runs.addEventListener('input', () => {
        if (opened !== null) {
            const files = opened;
            useText(text('textNotFiles', namesOf(files)));
            setAside = files;
            backButton.hidden = false;
        } else if (setAside === null) {
            useText('');
        }
    });
    backButton.addEventListener('click', () => {
        if (setAside !== null) {
            showFiles(setAside);
        }
    });
    stopButton.addEventListener('click', stop);
    $('open').addEventListener('click', () => fileInput.click());
    fileInput.addEventListener('change', () => {
        if (fileInput.files.length > 0) {
            openFiles(fileInput.files);
        }
        fileInput.value = '';
    });
    runs.addEventListener('dragover', (event) => event.preventDefault());
    runs.addEventListener('drop', (event) => {
        if (event.dataTransfer.files.length > 0) {
            event.preventDefault();
            openFiles(event.dataTransfer.files);
        }
    });
    $('example').addEventListener('click', () => {
        runs.value = $('example-runs').textContent.replace(/^\n/, '');
        useText(text('workedExample'));
    });

    startWorker();
    root.dataset.fits = '0';
    root.dataset.ready = 'true';
})();
