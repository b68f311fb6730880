<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>ThresholdPage</name>
    <message>
        <source>tintmeter: 反応から閾値を求める</source>
        <extracomment>The page&apos;s title, in the browser&apos;s tab.</extracomment>
        <translation>tintmeter: threshold from the answers</translation>
    </message>
    <message>
        <source>反応から閾値を求める</source>
        <extracomment>The page&apos;s heading.</extracomment>
        <translation>Threshold from the answers</translation>
    </message>
    <message>
        <source>表から書き写した試行を、1 行に 1 試行ずつ貼り付けてください。レベル 00 から 60 までの 13 の反応を表の順に、それぞれ &lt;kbd&gt;Y&lt;/kbd&gt;、&lt;kbd&gt;N&lt;/kbd&gt;、見送った提示は &lt;kbd&gt;-&lt;/kbd&gt; で書きます。間の空白、カンマ、タブはあってもなくても構いません。空行と &lt;kbd&gt;#&lt;/kbd&gt; で始まる行は読み飛ばします。このページは &lt;code&gt;tintmeter-threshold&lt;/code&gt; と同じプログラムで心理測定関数を当てはめ、コマンドが出力する内容と描く曲線を示します。</source>
        <extracomment>How runs are pasted. HTML: keep the kbd and code elements; Y, N, - and # are what the tool reads, not words.</extracomment>
        <translation>Paste the runs written down off the grid, one run per line: the thirteen answers for levels 00 to 60 in the grid&apos;s order, each &lt;kbd&gt;Y&lt;/kbd&gt;, &lt;kbd&gt;N&lt;/kbd&gt; or &lt;kbd&gt;-&lt;/kbd&gt; for a presentation passed over, with or without spaces, commas or tabs between them. Blank lines and lines starting with &lt;kbd&gt;#&lt;/kbd&gt; are skipped. The page fits the psychometric function as &lt;code&gt;tintmeter-threshold&lt;/code&gt; does, with the same program code, and shows what the command prints and the curve it draws.</translation>
    </message>
    <message>
        <source>複数の観察者: &lt;kbd&gt;名前: NNNNNNYNYYYYY&lt;/kbd&gt; のように名前を付けた行、一度に開くかドロップした複数のファイル (1 ファイルが 1 人)、または jsPsych が保存する CSV (観察者の名前の列を下で指定) が使えます。</source>
        <extracomment>Runs of several observers. HTML: keep the kbd element; the label before the colon may be translated, the answers not.</extracomment>
        <translation>Many observers: lines labelled &lt;kbd&gt;NAME: NNNNNNYNYYYYY&lt;/kbd&gt;, several files opened or dropped at once (each file one observer), or the CSV jsPsych saves, with the column that names the observer below.</translation>
    </message>
    <message>
        <source>何も保存されず、何も送信されません。反応はこのページの中だけにあり、ページを閉じると消えます (報告や図を自分で保存した場合を除く)。&lt;a href=&quot;tintmeter.html&quot;&gt;実験のページ&lt;/a&gt;はこのページの隣にあります。</source>
        <extracomment>What the page keeps and sends: nothing. HTML: keep the link to the experiment page.</extracomment>
        <translation>Nothing is saved and nothing is sent: the answers stay in this page and are gone when it is closed, unless you save the report or the plot yourself. &lt;a href=&quot;tintmeter.html&quot;&gt;The experiment page&lt;/a&gt; sits beside this one.</translation>
    </message>
    <message>
        <source>試行 (1 行に 1 つ)</source>
        <extracomment>The label of the field the runs are pasted into.</extracomment>
        <translation>Runs, one per line</translation>
    </message>
    <message>
        <source>ファイルを開く…</source>
        <extracomment>The button that opens files of runs.</extracomment>
        <translation>Open files…</translation>
    </message>
    <message>
        <source>計算例</source>
        <extracomment>The button that puts the worked example into the field.</extracomment>
        <translation>The worked example</translation>
    </message>
    <message>
        <source>当てはめ</source>
        <extracomment>The legend of the fit&apos;s options (a noun).</extracomment>
        <translation>Fit</translation>
    </message>
    <message>
        <source>曲線</source>
        <extracomment>The label of the choice of curve (--curve).</extracomment>
        <translation>Curve</translation>
    </message>
    <message>
        <source>ロジスティック</source>
        <extracomment>The logistic curve, one of the choices of --curve.</extracomment>
        <translation>logistic</translation>
    </message>
    <message>
        <source>累積正規分布</source>
        <extracomment>The cumulative normal curve, one of the choices of --curve.</extracomment>
        <translation>cumulative normal</translation>
    </message>
    <message>
        <source>ラプス率を 0 から 0.06 の範囲で当てはめる</source>
        <extracomment>The check box for --lapse.</extracomment>
        <translation>Fit a lapse rate, within 0 to 0.06</translation>
    </message>
    <message>
        <source>ブートストラップ標本数</source>
        <extracomment>The label of the field for --samples.</extracomment>
        <translation>Bootstrap samples</translation>
    </message>
    <message>
        <source>シード</source>
        <extracomment>The label of the field for --seed.</extracomment>
        <translation>Seed</translation>
    </message>
    <message>
        <source>CSV の観察者の列</source>
        <extracomment>The label of the field for --by: the CSV column that names each observer.</extracomment>
        <translation>Observer column of a CSV</translation>
    </message>
    <message>
        <source>ページが隠れた、フォーカスを失った、または全画面を出た間に示された画像を、見送った提示として数える (CSV)</source>
        <extracomment>The check box for --exclude-interrupted: a picture on screen while the page was hidden, lost the focus or left full screen counts as not answered. CSV: only jsPsych&apos;s CSV says which pictures were.</extracomment>
        <translation>Count a picture shown while the page was hidden, out of focus or out of full screen as passed over (CSV)</translation>
    </message>
    <message>
        <source>グループのモデル</source>
        <extracomment>The label of the choice for --model: how the group of observers is fitted.</extracomment>
        <translation>Model of the group</translation>
    </message>
    <message>
        <source>観察者が 6 人以上なら混合モデルも</source>
        <extracomment>The choice of no --model, the tool&apos;s default: the report has the mixed model (every observer&apos;s curve fitted about the group&apos;s, all together) when there are six observers or more.</extracomment>
        <translation>The mixed model too, from 6 observers</translation>
    </message>
    <message>
        <source>6 人未満でも混合モデルも</source>
        <extracomment>The choice --model mixed: the mixed model in the report whatever the number of observers (two at least).</extracomment>
        <translation>The mixed model too, even below 6 observers</translation>
    </message>
    <message>
        <source>まとめだけ (混合モデルなし)</source>
        <extracomment>The choice --model summary: the group&apos;s summary of the observers&apos; own fits and the pooled fit, no mixed model.</extracomment>
        <translation>The summary only, without the mixed model</translation>
    </message>
    <message>
        <source>計画: 他の試行数と観察者数での、閾値の 95 % 区間の幅の見込み</source>
        <extracomment>The check box for --plan: after the report, a table of how wide the threshold&apos;s interval is expected to be with other numbers of runs per observer and of observers, simulated from the fit; the plot then draws that table.</extracomment>
        <translation>Plan: the expected width of the threshold&apos;s 95 % interval for other numbers of runs and observers</translation>
    </message>
    <message>
        <source>当てはめる</source>
        <extracomment>The button that fits (a verb).</extracomment>
        <translation>Fit</translation>
    </message>
    <message>
        <source>中止</source>
        <extracomment>The button that stops a fit under way.</extracomment>
        <translation>Stop</translation>
    </message>
    <message>
        <source>&lt;code&gt;tintmeter-threshold&lt;/code&gt; の出力</source>
        <extracomment>The heading of the report. HTML: keep the code element, the command&apos;s name.</extracomment>
        <translation>What &lt;code&gt;tintmeter-threshold&lt;/code&gt; prints</translation>
    </message>
    <message>
        <source>点は Y の割合 (面積は反応数に比例)、線は当てはめた曲線 (複数の観察者では各人の曲線を薄く、まとめた曲線をその上に)、50 % の線上に閾値とその 95 % 区間。</source>
        <extracomment>The caption of the plot.</extracomment>
        <translation>The proportions of Y as points whose area follows their count, the fitted curve (for many observers each one&apos;s faintly, the pooled one over them), and the threshold with its 95 % interval at the 50 % line.</translation>
    </message>
    <message>
        <source>観察者の人数ごとの線: 1 人あたりの試行数 (対数目盛) に対する、閾値の 95 % 区間の幅の見込み (当てはめから模擬した研究による)。破線は ±2 レベル、白抜きの点は閾値の定まらない研究が 5 % を超えた計画。</source>
        <extracomment>The caption of the plot when it draws the plan (--plan) instead of the curve.</extracomment>
        <translation>A line for each number of observers: the expected width of the threshold&apos;s 95 % interval against the runs per observer (on a logarithmic scale), from studies simulated from the fit. Dashed: +/- 2 levels; an open point: more than 5 % of that design&apos;s studies placed no threshold.</translation>
    </message>
    <message>
        <source>図を保存 (SVG)</source>
        <extracomment>The link that saves the plot.</extracomment>
        <translation>Save the plot (SVG)</translation>
    </message>
    <message>
        <source>報告を保存 (テキスト)</source>
        <extracomment>The link that saves the report.</extracomment>
        <translation>Save the report (text)</translation>
    </message>
    <message>
        <source>{} から読み込み</source>
        <extracomment>Beside the field once files were opened: {} is their names.</extracomment>
        <translation>read from {}</translation>
    </message>
    <message>
        <source>計算例 docs/threshold_runs.txt</source>
        <extracomment>Beside the field once the worked example was put into it.</extracomment>
        <translation>the worked example, docs/threshold_runs.txt</translation>
    </message>
    <message>
        <source>当てはめ中…</source>
        <extracomment>The status while a fit is under way.</extracomment>
        <translation>Fitting…</translation>
    </message>
    <message>
        <source>{} 秒で当てはめました。</source>
        <extracomment>The status after a fit: {} is the seconds it took.</extracomment>
        <translation>Fitted in {} s.</translation>
    </message>
    <message>
        <source>当てはめが終わる前に中止しました。何も当てはめていません。</source>
        <extracomment>The message after Stop.</extracomment>
        <translation>Stopped before the fit was done: nothing fitted.</translation>
    </message>
    <message>
        <source>当てはめが止まりました: {}</source>
        <extracomment>The message where the fit failed: {} is why, in English.</extracomment>
        <translation>The fit stopped: {}</translation>
    </message>
    <message>
        <source>図: {}</source>
        <extracomment>The plot&apos;s name for a screen reader: {} is the title line of its drawing, in English.</extracomment>
        <translation>Plot: {}</translation>
    </message>
    <message>
        <source>図: 当てはめ</source>
        <extracomment>The plot&apos;s name for a screen reader where its drawing has no title line.</extracomment>
        <translation>Plot: the fit</translation>
    </message>
    <message>
        <source>{}: このページが読むのは合わせて 10 MB までです。これより大きな入力は tintmeter-threshold で当てはめてください。</source>
        <extracomment>Files refused before they are read: {} is the file at which those opened reach more than 10 MB in all. Keep the command&apos;s name.</extracomment>
        <translation>{}: this page reads 10 MB at most, all files together. Fit larger input with tintmeter-threshold.</translation>
    </message>
    <message>
        <source>編集したテキストを当てはめます。開いたファイル ({}) は当てはめません。</source>
        <extracomment>Said when the text is edited while files are open: {} is the files&apos; names.</extracomment>
        <translation>The edited text is fitted, not the files opened ({}).</translation>
    </message>
    <message>
        <source>開いたファイルに戻す</source>
        <extracomment>The button that takes the files opened back as the input, over the edited text.</extracomment>
        <translation>Back to the files opened</translation>
    </message>
    <message>
        <source>開いたファイルは合わせて 10 MB まで読みます。実際の研究の反応はこれよりずっと小さく、1 試行はテキストで約 14 バイト、jsPsych の CSV で 1 行約 1 kB です。</source>
        <extracomment>How much the page reads of files opened. Keep jsPsych and CSV as they are.</extracomment>
        <translation>The page reads files of 10 MB at most, all opened together: a real study&apos;s answers are far smaller, a run some 14 bytes as a line and about 1 kB as a row of jsPsych&apos;s CSV.</translation>
    </message>
</context>
</TS>
