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
        ['string', 'number', 'string', 'string', 'string'],
        [request.curve, request.lapse ? 1 : 0, request.samples, request.seed, request.by]);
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

// The page's words in the experiment's five languages. English stands in the page itself; the
// report and the plot are the command's, word for word, in English whatever the page's language.
// Values holding markup are set as HTML; they are this script's own constants.
const pageTexts = {
    en: {
        readFrom: 'read from {}',
        workedExample: 'the worked example, docs/threshold_runs.txt',
        fitting: 'Fitting…',
        fitted: 'Fitted in {} s.',
        stopped: 'Stopped before the fit was done: nothing fitted.',
        fitStopped: 'The fit stopped: {}',
        plot: 'Plot: {}',
        theFit: 'the fit',
    },
    ja: {
        title: 'tintmeter: 反応から閾値を求める',
        heading: '反応から閾値を求める',
        intro: '表から書き写した試行を、1 行に 1 試行ずつ貼り付けてください。レベル 00 から 60 ' +
            'までの 13 の反応を表の順に、それぞれ <kbd>Y</kbd>、<kbd>N</kbd>、見送った提示は ' +
            '<kbd>-</kbd> で書きます。間の空白、カンマ、タブはあってもなくても構いません。空行と ' +
            '<kbd>#</kbd> で始まる行は読み飛ばします。このページは <code>tintmeter-threshold</code> ' +
            'と同じプログラムで心理測定関数を当てはめ、コマンドが出力する内容と描く曲線を示します。',
        many: '複数の観察者: <kbd>名前: NNNNNNYNYYYYY</kbd> のように名前を付けた行、一度に開くか' +
            'ドロップした複数のファイル (1 ファイルが 1 人)、または jsPsych が保存する CSV ' +
            '(観察者の名前の列を下で指定) が使えます。',
        note: '何も保存されず、何も送信されません。反応はこのページの中だけにあり、ページを閉じると' +
            '消えます (報告や図を自分で保存した場合を除く)。' +
            '<a href="tintmeter.html">実験のページ</a>はこのページの隣にあります。',
        runsLabel: '試行 (1 行に 1 つ)',
        open: 'ファイルを開く…',
        example: '計算例',
        fitLegend: '当てはめ',
        curve: '曲線',
        logistic: 'ロジスティック',
        normal: '累積正規分布',
        lapse: 'ラプス率を 0 から 0.06 の範囲で当てはめる',
        samples: 'ブートストラップ標本数',
        seed: 'シード',
        by: 'CSV の観察者の列',
        fit: '当てはめる',
        stop: '中止',
        prints: '<code>tintmeter-threshold</code> の出力',
        caption: '点は Y の割合 (面積は反応数に比例)、線は当てはめた曲線 (複数の観察者では各人の' +
            '曲線を薄く、まとめた曲線をその上に)、50 % の線上に閾値とその 95 % 区間。',
        saveSvg: '図を保存 (SVG)',
        saveReport: '報告を保存 (テキスト)',
        readFrom: '{} から読み込み',
        workedExample: '計算例 docs/threshold_runs.txt',
        fitting: '当てはめ中…',
        fitted: '{} 秒で当てはめました。',
        stopped: '当てはめが終わる前に中止しました。何も当てはめていません。',
        fitStopped: '当てはめが止まりました: {}',
        plot: '図: {}',
        theFit: '当てはめ',
    },
    de: {
        title: 'tintmeter: Schwelle aus den Antworten',
        heading: 'Schwelle aus den Antworten',
        intro: 'Fügen Sie die von der Tabelle abgeschriebenen Durchgänge ein, einen je Zeile: die ' +
            'dreizehn Antworten für die Stufen 00 bis 60 in der Reihenfolge der Tabelle, jede ' +
            '<kbd>Y</kbd>, <kbd>N</kbd> oder <kbd>-</kbd> für eine übergangene Darbietung, mit ' +
            'oder ohne Leerzeichen, Kommas oder Tabulatoren dazwischen. Leere Zeilen und Zeilen, ' +
            'die mit <kbd>#</kbd> beginnen, werden übersprungen. Die Seite passt die ' +
            'psychometrische Funktion an wie <code>tintmeter-threshold</code>, mit demselben ' +
            'Programmcode, und zeigt, was der Befehl ausgibt und welche Kurve er zeichnet.',
        many: 'Viele Beobachter: Zeilen mit Namen, <kbd>NAME: NNNNNNYNYYYYY</kbd>, mehrere auf ' +
            'einmal geöffnete oder abgelegte Dateien (jede Datei ein Beobachter) oder die CSV-Datei, ' +
            'die jsPsych speichert, mit der Spalte, die den Beobachter nennt, unten.',
        note: 'Nichts wird gespeichert und nichts gesendet: Die Antworten bleiben in dieser Seite ' +
            'und sind fort, wenn sie geschlossen wird, außer Sie speichern Bericht oder Grafik ' +
            'selbst. <a href="tintmeter.html">Die Seite des Experiments</a> liegt neben dieser.',
        runsLabel: 'Durchgänge, einer je Zeile',
        open: 'Dateien öffnen…',
        example: 'Das Rechenbeispiel',
        fitLegend: 'Anpassung',
        curve: 'Kurve',
        logistic: 'logistisch',
        normal: 'kumulative Normalverteilung',
        lapse: 'Eine Lapsusrate anpassen, zwischen 0 und 0,06',
        samples: 'Bootstrap-Stichproben',
        seed: 'Startwert',
        by: 'Beobachterspalte einer CSV-Datei',
        fit: 'Anpassen',
        stop: 'Abbrechen',
        prints: 'Was <code>tintmeter-threshold</code> ausgibt',
        caption: 'Die Anteile von Y als Punkte, deren Fläche ihrer Anzahl folgt, die angepasste ' +
            'Kurve (bei vielen Beobachtern jede blass, die gemeinsame darüber) und die Schwelle ' +
            'mit ihrem 95-%-Intervall auf der 50-%-Linie.',
        saveSvg: 'Grafik speichern (SVG)',
        saveReport: 'Bericht speichern (Text)',
        readFrom: 'gelesen aus {}',
        workedExample: 'das Rechenbeispiel, docs/threshold_runs.txt',
        fitting: 'Wird angepasst…',
        fitted: 'Angepasst in {} s.',
        stopped: 'Abgebrochen, bevor die Anpassung fertig war: nichts angepasst.',
        fitStopped: 'Die Anpassung brach ab: {}',
        plot: 'Grafik: {}',
        theFit: 'die Anpassung',
    },
    es: {
        title: 'tintmeter: umbral a partir de las respuestas',
        heading: 'Umbral a partir de las respuestas',
        intro: 'Pegue los ensayos copiados de la tabla, uno por línea: las trece respuestas para ' +
            'los niveles 00 a 60 en el orden de la tabla, cada una <kbd>Y</kbd>, <kbd>N</kbd> o ' +
            '<kbd>-</kbd> para una presentación omitida, con o sin espacios, comas o tabuladores ' +
            'entre ellas. Las líneas en blanco y las que empiezan por <kbd>#</kbd> se omiten. La ' +
            'página ajusta la función psicométrica como <code>tintmeter-threshold</code>, con el ' +
            'mismo código, y muestra lo que imprime la orden y la curva que dibuja.',
        many: 'Muchos observadores: líneas con nombre, <kbd>NOMBRE: NNNNNNYNYYYYY</kbd>, varios ' +
            'archivos abiertos o soltados a la vez (cada archivo, un observador) o el CSV que guarda ' +
            'jsPsych, con la columna que nombra al observador indicada abajo.',
        note: 'No se guarda ni se envía nada: las respuestas se quedan en esta página y desaparecen ' +
            'al cerrarla, salvo que usted guarde el informe o el gráfico. ' +
            '<a href="tintmeter.html">La página del experimento</a> está junto a esta.',
        runsLabel: 'Ensayos, uno por línea',
        open: 'Abrir archivos…',
        example: 'El ejemplo resuelto',
        fitLegend: 'Ajuste',
        curve: 'Curva',
        logistic: 'logística',
        normal: 'normal acumulada',
        lapse: 'Ajustar una tasa de lapsus, entre 0 y 0,06',
        samples: 'Muestras bootstrap',
        seed: 'Semilla',
        by: 'Columna del observador en un CSV',
        fit: 'Ajustar',
        stop: 'Detener',
        prints: 'Lo que imprime <code>tintmeter-threshold</code>',
        caption: 'Las proporciones de Y como puntos cuya área sigue a su número, la curva ' +
            'ajustada (con muchos observadores, la de cada uno en tono claro y la conjunta encima) ' +
            'y el umbral con su intervalo del 95 % sobre la línea del 50 %.',
        saveSvg: 'Guardar el gráfico (SVG)',
        saveReport: 'Guardar el informe (texto)',
        readFrom: 'leído de {}',
        workedExample: 'el ejemplo resuelto, docs/threshold_runs.txt',
        fitting: 'Ajustando…',
        fitted: 'Ajustado en {} s.',
        stopped: 'Detenido antes de terminar el ajuste: nada ajustado.',
        fitStopped: 'El ajuste se detuvo: {}',
        plot: 'Gráfico: {}',
        theFit: 'el ajuste',
    },
    fr: {
        title: 'tintmeter : seuil à partir des réponses',
        heading: 'Seuil à partir des réponses',
        intro: 'Collez les essais relevés dans la grille, un par ligne : les treize réponses pour ' +
            'les niveaux 00 à 60 dans l’ordre de la grille, chacune <kbd>Y</kbd>, <kbd>N</kbd> ou ' +
            '<kbd>-</kbd> pour une présentation passée, avec ou sans espaces, virgules ou ' +
            'tabulations entre elles. Les lignes vides et celles qui commencent par <kbd>#</kbd> ' +
            'sont ignorées. La page ajuste la fonction psychométrique comme ' +
            '<code>tintmeter-threshold</code>, avec le même code, et montre ce que la commande ' +
            'affiche et la courbe qu’elle trace.',
        many: 'Plusieurs observateurs : des lignes nommées, <kbd>NOM: NNNNNNYNYYYYY</kbd>, ' +
            'plusieurs fichiers ouverts ou déposés à la fois (chaque fichier un observateur) ou le ' +
            'CSV qu’enregistre jsPsych, avec la colonne qui nomme l’observateur ci-dessous.',
        note: 'Rien n’est enregistré ni envoyé : les réponses restent dans cette page et ' +
            'disparaissent à sa fermeture, sauf si vous enregistrez vous-même le rapport ou le ' +
            'graphique. <a href="tintmeter.html">La page de l’expérience</a> se trouve à côté.',
        runsLabel: 'Essais, un par ligne',
        open: 'Ouvrir des fichiers…',
        example: 'L’exemple détaillé',
        fitLegend: 'Ajustement',
        curve: 'Courbe',
        logistic: 'logistique',
        normal: 'loi normale cumulée',
        lapse: 'Ajuster un taux d’inattention, entre 0 et 0,06',
        samples: 'Échantillons bootstrap',
        seed: 'Graine',
        by: 'Colonne de l’observateur d’un CSV',
        fit: 'Ajuster',
        stop: 'Arrêter',
        prints: 'Ce qu’affiche <code>tintmeter-threshold</code>',
        caption: 'Les proportions de Y en points dont l’aire suit leur nombre, la courbe ajustée ' +
            '(pour plusieurs observateurs, celle de chacun en clair et la courbe commune ' +
            'par-dessus) et le seuil avec son intervalle à 95 % sur la ligne des 50 %.',
        saveSvg: 'Enregistrer le graphique (SVG)',
        saveReport: 'Enregistrer le rapport (texte)',
        readFrom: 'lu depuis {}',
        workedExample: 'l’exemple détaillé, docs/threshold_runs.txt',
        fitting: 'Ajustement…',
        fitted: 'Ajusté en {} s.',
        stopped: 'Arrêté avant la fin de l’ajustement : rien d’ajusté.',
        fitStopped: 'L’ajustement s’est arrêté : {}',
        plot: 'Graphique : {}',
        theFit: 'l’ajustement',
    },
};

// As the experiment page chooses: ?lang=xx, else the browser's languages in their order, the
// first the page has; Japanese, the experiment's own language, where none is.
function pageLanguage() {
    const asked = new URLSearchParams(location.search).get('lang');
    const wanted = asked ? [asked] : (navigator.languages || [navigator.language || '']);
    for (const tag of wanted) {
        const primary = String(tag).toLowerCase().split(/[-_]/)[0];
        if (Object.prototype.hasOwnProperty.call(pageTexts, primary)) {
            return primary;
        }
    }
    return 'ja';
}

(() => {
    const $ = (id) => document.getElementById(id);
    const language = pageLanguage();
    const words = pageTexts[language];
    const text = (key, value) =>
        (words[key] ?? pageTexts.en[key]).replace('{}', () => (value === undefined ? '' : value));
    document.documentElement.lang = language;
    for (const element of document.querySelectorAll('[data-text]')) {
        const translated = words[element.dataset.text];
        if (translated !== undefined) {
            element.innerHTML = translated;
        }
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
    const source = $('source');
    const root = document.documentElement;

    // Files opened are analysed as their bytes, as the tool reads its FILEs (a broken byte is
    // reported, not mended), each file an observer, until the text is edited; then the text is
    // what counts.
    let opened = null; // [{name, bytes}], one or more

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
        plot.setAttribute('aria-label', text('plot', title ? title.textContent : text('theFit')));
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
        Promise.all(list.map((file) => file.arrayBuffer().then(
            (buffer) => ({name: file.name, bytes: new Uint8Array(buffer)}),
            (error) => Promise.reject(new Error('cannot read ' + file.name + ': ' + error.message)))))
            .then((read) => {
                const decode = (bytes) => new TextDecoder('utf-8').decode(bytes);
                runs.value = read.length === 1 ? decode(read[0].bytes)
                    : read.map((file) => '# ' + file.name + '\n' + decode(file.bytes)).join('\n');
                opened = read;
                source.textContent = text('readFrom', read.map((file) => file.name).join(', '));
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
        opened = null;
        source.textContent = '';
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
        opened = null;
        source.textContent = text('workedExample');
    });

    startWorker();
    root.dataset.fits = '0';
    root.dataset.ready = 'true';
})();
