'use strict';

// The fit runs in the C++ of the threshold tool, compiled to WebAssembly: the script #engine
// holds the module's bytes (thresholdEngineWasm, in base64) and defines createThresholdEngine.
// A bootstrap of many samples takes seconds, so it runs in a worker made from that same script,
// and the page stays usable and can stop it. Where a worker cannot be had, the fit runs in the
// page itself.

// The engine, started from the bytes in the page. Handed them, the loader fetches nothing: left
// to find them itself it would fetch even a data: URL, which the page's policy refuses.
function startEngine() {
    /* global createThresholdEngine, thresholdEngineWasm */
    const text = atob(thresholdEngineWasm);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) {
        bytes[i] = text.charCodeAt(i);
    }
    return createThresholdEngine({wasmBinary: bytes});
}

// One analysis, as the tool would make it of a file with these options. Runs in the worker and,
// as a fallback, in the page; it uses nothing but its arguments.
function analyseWith(engine, request) {
    const started = performance.now();
    const size = request.bytes.length;
    // Copied to the heap, not the stack: pasted runs may be longer than the engine's stack.
    const at = engine._malloc(Math.max(size, 1));
    engine.HEAPU8.set(request.bytes, at);
    let status;
    try {
        status = engine.ccall('tintmeter_threshold_analyse', 'number',
            ['number', 'number', 'string', 'string', 'number', 'string', 'string'],
            [at, size, request.source, request.curve, request.lapse ? 1 : 0, request.samples,
                request.seed]);
    } finally {
        engine._free(at);
    }
    return {
        status,
        report: engine.UTF8ToString(engine._tintmeter_threshold_report()),
        message: engine.UTF8ToString(engine._tintmeter_threshold_message()),
        svg: engine.UTF8ToString(engine._tintmeter_threshold_svg()),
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

(() => {
    const $ = (id) => document.getElementById(id);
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
    const source = $('source');
    const root = document.documentElement;

    // A file opened is analysed as its bytes, as the tool reads it (a broken byte is reported,
    // not mended), until the text is edited; then the text is what counts.
    let opened = null; // {name, bytes}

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
                waiting.reject(new Error('The fit stopped: ' + data.failure));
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
                waiting.reject(new Error('The fit stopped: ' + (event.message || 'the worker failed')));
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
        const fromFile = opened !== null;
        return {
            bytes: fromFile ? opened.bytes : new TextEncoder().encode(runs.value),
            source: fromFile ? opened.name : 'pasted runs',
            curve: $('curve').value,
            lapse: $('lapse').checked,
            samples: $('samples').value.trim(),
            seed: $('seed').value.trim(),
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
        plot.setAttribute('aria-label', 'Plot: ' + (title ? title.textContent : 'the fit'));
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
            svgUrl = replaceUrl(svgUrl, outcome.svg, 'image/svg+xml');
            reportUrl = replaceUrl(reportUrl, outcome.report, 'text/plain');
            saveSvg.href = svgUrl;
            saveReport.href = reportUrl;
            result.hidden = false;
        }
        if (outcome.errorLine > 0) {
            pointAtLine(outcome.errorLine);
        }
        const seconds = (outcome.milliseconds / 1000).toFixed(outcome.milliseconds < 10 ? 3 : 2);
        status.textContent = outcome.report === '' ? '' : 'Fitted in ' + seconds + ' s.';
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
        status.textContent = 'Fitting…';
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
        waiting.reject(new Error('Stopped before the fit was done: nothing fitted.'));
    }

    function openFile(file) {
        file.arrayBuffer().then((buffer) => {
            const bytes = new Uint8Array(buffer);
            runs.value = new TextDecoder('utf-8').decode(bytes);
            opened = {name: file.name, bytes};
            source.textContent = 'read from ' + file.name;
        }, (error) => {
            message.hidden = false;
            message.textContent = 'cannot read ' + file.name + ': ' + error.message;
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
        opened = null;
        source.textContent = '';
    });
    stopButton.addEventListener('click', stop);
    $('open').addEventListener('click', () => fileInput.click());
    fileInput.addEventListener('change', () => {
        if (fileInput.files.length > 0) {
            openFile(fileInput.files[0]);
        }
        fileInput.value = '';
    });
    runs.addEventListener('dragover', (event) => event.preventDefault());
    runs.addEventListener('drop', (event) => {
        if (event.dataTransfer.files.length > 0) {
            event.preventDefault();
            openFile(event.dataTransfer.files[0]);
        }
    });
    $('example').addEventListener('click', () => {
        runs.value = $('example-runs').textContent.replace(/^\n/, '');
        opened = null;
        source.textContent = 'the worked example, docs/threshold_runs.txt';
    });

    startWorker();
    root.dataset.fits = '0';
    root.dataset.ready = 'true';
})();
