<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="ja">
<context>
    <name>ThresholdPage</name>
    <message>
        <source>tintmeter: 反応から閾値を求める</source>
        <extracomment>The page&apos;s title, in the browser&apos;s tab.</extracomment>
        <translation>tintmeter: Schwelle aus den Antworten</translation>
    </message>
    <message>
        <source>反応から閾値を求める</source>
        <extracomment>The page&apos;s heading.</extracomment>
        <translation>Schwelle aus den Antworten</translation>
    </message>
    <message>
        <source>表から書き写した試行を、1 行に 1 試行ずつ貼り付けてください。レベル 00 から 60 までの 13 の反応を表の順に、それぞれ &lt;kbd&gt;Y&lt;/kbd&gt;、&lt;kbd&gt;N&lt;/kbd&gt;、見送った提示は &lt;kbd&gt;-&lt;/kbd&gt; で書きます。間の空白、カンマ、タブはあってもなくても構いません。空行と &lt;kbd&gt;#&lt;/kbd&gt; で始まる行は読み飛ばします。このページは &lt;code&gt;tintmeter-threshold&lt;/code&gt; と同じプログラムで心理測定関数を当てはめ、コマンドが出力する内容と描く曲線を示します。</source>
        <extracomment>How runs are pasted. HTML: keep the kbd and code elements; Y, N, - and # are what the tool reads, not words.</extracomment>
        <translation>Fügen Sie die von der Tabelle abgeschriebenen Durchgänge ein, einen je Zeile: die dreizehn Antworten für die Stufen 00 bis 60 in der Reihenfolge der Tabelle, jede &lt;kbd&gt;Y&lt;/kbd&gt;, &lt;kbd&gt;N&lt;/kbd&gt; oder &lt;kbd&gt;-&lt;/kbd&gt; für eine übergangene Darbietung, mit oder ohne Leerzeichen, Kommas oder Tabulatoren dazwischen. Leere Zeilen und Zeilen, die mit &lt;kbd&gt;#&lt;/kbd&gt; beginnen, werden übersprungen. Die Seite passt die psychometrische Funktion an wie &lt;code&gt;tintmeter-threshold&lt;/code&gt;, mit demselben Programmcode, und zeigt, was der Befehl ausgibt und welche Kurve er zeichnet.</translation>
    </message>
    <message>
        <source>複数の観察者: &lt;kbd&gt;名前: NNNNNNYNYYYYY&lt;/kbd&gt; のように名前を付けた行、一度に開くかドロップした複数のファイル (1 ファイルが 1 人)、または jsPsych が保存する CSV (観察者の名前の列を下で指定) が使えます。</source>
        <extracomment>Runs of several observers. HTML: keep the kbd element; the label before the colon may be translated, the answers not.</extracomment>
        <translation>Viele Beobachter: Zeilen mit Namen, &lt;kbd&gt;NAME: NNNNNNYNYYYYY&lt;/kbd&gt;, mehrere auf einmal geöffnete oder abgelegte Dateien (jede Datei ein Beobachter) oder die CSV-Datei, die jsPsych speichert, mit der Spalte, die den Beobachter nennt, unten.</translation>
    </message>
    <message>
        <source>何も保存されず、何も送信されません。反応はこのページの中だけにあり、ページを閉じると消えます (報告や図を自分で保存した場合を除く)。&lt;a href=&quot;tintmeter.html&quot;&gt;実験のページ&lt;/a&gt;はこのページの隣にあります。</source>
        <extracomment>What the page keeps and sends: nothing. HTML: keep the link to the experiment page.</extracomment>
        <translation>Nichts wird gespeichert und nichts gesendet: Die Antworten bleiben in dieser Seite und sind fort, wenn sie geschlossen wird, außer Sie speichern Bericht oder Grafik selbst. &lt;a href=&quot;tintmeter.html&quot;&gt;Die Seite des Experiments&lt;/a&gt; liegt neben dieser.</translation>
    </message>
    <message>
        <source>試行 (1 行に 1 つ)</source>
        <extracomment>The label of the field the runs are pasted into.</extracomment>
        <translation>Durchgänge, einer je Zeile</translation>
    </message>
    <message>
        <source>ファイルを開く…</source>
        <extracomment>The button that opens files of runs.</extracomment>
        <translation>Dateien öffnen…</translation>
    </message>
    <message>
        <source>計算例</source>
        <extracomment>The button that puts the worked example into the field.</extracomment>
        <translation>Das Rechenbeispiel</translation>
    </message>
    <message>
        <source>当てはめ</source>
        <extracomment>The legend of the fit&apos;s options (a noun).</extracomment>
        <translation>Anpassung</translation>
    </message>
    <message>
        <source>曲線</source>
        <extracomment>The label of the choice of curve (--curve).</extracomment>
        <translation>Kurve</translation>
    </message>
    <message>
        <source>ロジスティック</source>
        <extracomment>The logistic curve, one of the choices of --curve.</extracomment>
        <translation>logistisch</translation>
    </message>
    <message>
        <source>累積正規分布</source>
        <extracomment>The cumulative normal curve, one of the choices of --curve.</extracomment>
        <translation>kumulative Normalverteilung</translation>
    </message>
    <message>
        <source>ラプス率を 0 から 0.06 の範囲で当てはめる</source>
        <extracomment>The check box for --lapse.</extracomment>
        <translation>Eine Lapsusrate anpassen, zwischen 0 und 0,06</translation>
    </message>
    <message>
        <source>ブートストラップ標本数</source>
        <extracomment>The label of the field for --samples.</extracomment>
        <translation>Bootstrap-Stichproben</translation>
    </message>
    <message>
        <source>シード</source>
        <extracomment>The label of the field for --seed.</extracomment>
        <translation>Startwert</translation>
    </message>
    <message>
        <source>CSV の観察者の列</source>
        <extracomment>The label of the field for --by: the CSV column that names each observer.</extracomment>
        <translation>Beobachterspalte einer CSV-Datei</translation>
    </message>
    <message>
        <source>ページが隠れた、フォーカスを失った、または全画面を出た間に示された画像を、見送った提示として数える (CSV)</source>
        <extracomment>The check box for --exclude-interrupted: a picture on screen while the page was hidden, lost the focus or left full screen counts as not answered. CSV: only jsPsych&apos;s CSV says which pictures were.</extracomment>
        <translation>Ein Bild, das gezeigt wurde, während die Seite verborgen war, den Fokus verloren oder den Vollbildmodus verlassen hatte, als übergangen zählen (CSV)</translation>
    </message>
    <message>
        <source>グループのモデル</source>
        <extracomment>The label of the choice for --model: how the group of observers is fitted.</extracomment>
        <translation>Modell der Gruppe</translation>
    </message>
    <message>
        <source>観察者が 6 人以上なら混合モデルも</source>
        <extracomment>The choice of no --model, the tool&apos;s default: the report has the mixed model (every observer&apos;s curve fitted about the group&apos;s, all together) when there are six observers or more.</extracomment>
        <translation>Auch das gemischte Modell, ab 6 Beobachtern</translation>
    </message>
    <message>
        <source>6 人未満でも混合モデルも</source>
        <extracomment>The choice --model mixed: the mixed model in the report whatever the number of observers (two at least).</extracomment>
        <translation>Auch das gemischte Modell, auch unter 6 Beobachtern</translation>
    </message>
    <message>
        <source>まとめだけ (混合モデルなし)</source>
        <extracomment>The choice --model summary: the group&apos;s summary of the observers&apos; own fits and the pooled fit, no mixed model.</extracomment>
        <translation>Nur die Zusammenfassung, ohne gemischtes Modell</translation>
    </message>
    <message>
        <source>計画: 他の試行数と観察者数での、閾値の 95 % 区間の幅の見込み</source>
        <extracomment>The check box for --plan: after the report, a table of how wide the threshold&apos;s interval is expected to be with other numbers of runs per observer and of observers, simulated from the fit; the plot then draws that table.</extracomment>
        <translation>Planung: die erwartete Breite des 95-%-Intervalls der Schwelle für andere Zahlen von Durchgängen und Beobachtern</translation>
    </message>
    <message>
        <source>当てはめる</source>
        <extracomment>The button that fits (a verb).</extracomment>
        <translation>Anpassen</translation>
    </message>
    <message>
        <source>中止</source>
        <extracomment>The button that stops a fit under way.</extracomment>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>&lt;code&gt;tintmeter-threshold&lt;/code&gt; の出力</source>
        <extracomment>The heading of the report. HTML: keep the code element, the command&apos;s name.</extracomment>
        <translation>Was &lt;code&gt;tintmeter-threshold&lt;/code&gt; ausgibt</translation>
    </message>
    <message>
        <source>点は Y の割合 (面積は反応数に比例)、線は当てはめた曲線 (複数の観察者では各人の曲線を薄く、まとめた曲線をその上に)、50 % の線上に閾値とその 95 % 区間。</source>
        <extracomment>The caption of the plot.</extracomment>
        <translation>Die Anteile von Y als Punkte, deren Fläche ihrer Anzahl folgt, die angepasste Kurve (bei vielen Beobachtern jede blass, die gemeinsame darüber) und die Schwelle mit ihrem 95-%-Intervall auf der 50-%-Linie.</translation>
    </message>
    <message>
        <source>観察者の人数ごとの線: 1 人あたりの試行数 (対数目盛) に対する、閾値の 95 % 区間の幅の見込み (当てはめから模擬した研究による)。破線は ±2 レベル、白抜きの点は閾値の定まらない研究が 5 % を超えた計画。</source>
        <extracomment>The caption of the plot when it draws the plan (--plan) instead of the curve.</extracomment>
        <translation>Eine Linie je Zahl der Beobachter: die erwartete Breite des 95-%-Intervalls der Schwelle über den Durchgängen je Beobachter (logarithmisch), aus Studien, die aus der Anpassung simuliert sind. Gestrichelt: ±2 Stufen; ein offener Punkt: mehr als 5 % der Studien dieses Plans ergaben keine Schwelle.</translation>
    </message>
    <message>
        <source>図を保存 (SVG)</source>
        <extracomment>The link that saves the plot.</extracomment>
        <translation>Grafik speichern (SVG)</translation>
    </message>
    <message>
        <source>報告を保存 (テキスト)</source>
        <extracomment>The link that saves the report.</extracomment>
        <translation>Bericht speichern (Text)</translation>
    </message>
    <message>
        <source>{} から読み込み</source>
        <extracomment>Beside the field once files were opened: {} is their names.</extracomment>
        <translation>gelesen aus {}</translation>
    </message>
    <message>
        <source>計算例 docs/threshold_runs.txt</source>
        <extracomment>Beside the field once the worked example was put into it.</extracomment>
        <translation>das Rechenbeispiel, docs/threshold_runs.txt</translation>
    </message>
    <message>
        <source>当てはめ中…</source>
        <extracomment>The status while a fit is under way.</extracomment>
        <translation>Wird angepasst…</translation>
    </message>
    <message>
        <source>{} 秒で当てはめました。</source>
        <extracomment>The status after a fit: {} is the seconds it took.</extracomment>
        <translation>Angepasst in {} s.</translation>
    </message>
    <message>
        <source>当てはめが終わる前に中止しました。何も当てはめていません。</source>
        <extracomment>The message after Stop.</extracomment>
        <translation>Abgebrochen, bevor die Anpassung fertig war: nichts angepasst.</translation>
    </message>
    <message>
        <source>当てはめが止まりました: {}</source>
        <extracomment>The message where the fit failed: {} is why, in English.</extracomment>
        <translation>Die Anpassung brach ab: {}</translation>
    </message>
    <message>
        <source>図: {}</source>
        <extracomment>The plot&apos;s name for a screen reader: {} is the title line of its drawing, in English.</extracomment>
        <translation>Grafik: {}</translation>
    </message>
    <message>
        <source>図: 当てはめ</source>
        <extracomment>The plot&apos;s name for a screen reader where its drawing has no title line.</extracomment>
        <translation>Grafik: die Anpassung</translation>
    </message>
    <message>
        <source>{}: このページが読むのは合わせて 10 MB までです。これより大きな入力は tintmeter-threshold で当てはめてください。</source>
        <extracomment>Files refused before they are read: {} is the file at which those opened reach more than 10 MB in all. Keep the command&apos;s name.</extracomment>
        <translation>{}: Diese Seite liest höchstens 10 MB, alle Dateien zusammen. Größere Eingaben passen Sie mit tintmeter-threshold an.</translation>
    </message>
    <message>
        <source>編集したテキストを当てはめます。開いたファイル ({}) は当てはめません。</source>
        <extracomment>Said when the text is edited while files are open: {} is the files&apos; names.</extracomment>
        <translation>Angepasst wird der bearbeitete Text, nicht die geöffneten Dateien ({}).</translation>
    </message>
    <message>
        <source>開いたファイルに戻す</source>
        <extracomment>The button that takes the files opened back as the input, over the edited text.</extracomment>
        <translation>Zurück zu den geöffneten Dateien</translation>
    </message>
    <message>
        <source>開いたファイルは合わせて 10 MB まで読みます。実際の研究の反応はこれよりずっと小さく、1 試行はテキストで約 14 バイト、jsPsych の CSV で 1 行約 1 kB です。</source>
        <extracomment>How much the page reads of files opened. Keep jsPsych and CSV as they are.</extracomment>
        <translation>Die Seite liest höchstens 10 MB an Dateien, alle geöffneten zusammen: Die Antworten einer echten Studie sind weit kleiner, ein Durchgang etwa 14 Bytes als Zeile und etwa 1 kB als Zeile der CSV-Datei von jsPsych.</translation>
    </message>
</context>
</TS>
