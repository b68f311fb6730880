<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="ja">
<context>
    <name>ThresholdPage</name>
    <message>
        <source>tintmeter: 反応から閾値を求める</source>
        <extracomment>The page&apos;s title, in the browser&apos;s tab.</extracomment>
        <translation>tintmeter: umbral a partir de las respuestas</translation>
    </message>
    <message>
        <source>反応から閾値を求める</source>
        <extracomment>The page&apos;s heading.</extracomment>
        <translation>Umbral a partir de las respuestas</translation>
    </message>
    <message>
        <source>表から書き写した試行を、1 行に 1 試行ずつ貼り付けてください。レベル 00 から 60 までの 13 の反応を表の順に、それぞれ &lt;kbd&gt;Y&lt;/kbd&gt;、&lt;kbd&gt;N&lt;/kbd&gt;、見送った提示は &lt;kbd&gt;-&lt;/kbd&gt; で書きます。間の空白、カンマ、タブはあってもなくても構いません。空行と &lt;kbd&gt;#&lt;/kbd&gt; で始まる行は読み飛ばします。このページは &lt;code&gt;tintmeter-threshold&lt;/code&gt; と同じプログラムで心理測定関数を当てはめ、コマンドが出力する内容と描く曲線を示します。</source>
        <extracomment>How runs are pasted. HTML: keep the kbd and code elements; Y, N, - and # are what the tool reads, not words.</extracomment>
        <translation>Pegue los ensayos copiados de la tabla, uno por línea: las trece respuestas para los niveles 00 a 60 en el orden de la tabla, cada una &lt;kbd&gt;Y&lt;/kbd&gt;, &lt;kbd&gt;N&lt;/kbd&gt; o &lt;kbd&gt;-&lt;/kbd&gt; para una presentación omitida, con o sin espacios, comas o tabuladores entre ellas. Las líneas en blanco y las que empiezan por &lt;kbd&gt;#&lt;/kbd&gt; se omiten. La página ajusta la función psicométrica como &lt;code&gt;tintmeter-threshold&lt;/code&gt;, con el mismo código, y muestra lo que imprime la orden y la curva que dibuja.</translation>
    </message>
    <message>
        <source>複数の観察者: &lt;kbd&gt;名前: NNNNNNYNYYYYY&lt;/kbd&gt; のように名前を付けた行、一度に開くかドロップした複数のファイル (1 ファイルが 1 人)、または jsPsych が保存する CSV (観察者の名前の列を下で指定) が使えます。</source>
        <extracomment>Runs of several observers. HTML: keep the kbd element; the label before the colon may be translated, the answers not.</extracomment>
        <translation>Muchos observadores: líneas con nombre, &lt;kbd&gt;NOMBRE: NNNNNNYNYYYYY&lt;/kbd&gt;, varios archivos abiertos o soltados a la vez (cada archivo, un observador) o el CSV que guarda jsPsych, con la columna que nombra al observador indicada abajo.</translation>
    </message>
    <message>
        <source>何も保存されず、何も送信されません。反応はこのページの中だけにあり、ページを閉じると消えます (報告や図を自分で保存した場合を除く)。&lt;a href=&quot;tintmeter.html&quot;&gt;実験のページ&lt;/a&gt;はこのページの隣にあります。</source>
        <extracomment>What the page keeps and sends: nothing. HTML: keep the link to the experiment page.</extracomment>
        <translation>No se guarda ni se envía nada: las respuestas se quedan en esta página y desaparecen al cerrarla, salvo que usted guarde el informe o el gráfico. &lt;a href=&quot;tintmeter.html&quot;&gt;La página del experimento&lt;/a&gt; está junto a esta.</translation>
    </message>
    <message>
        <source>試行 (1 行に 1 つ)</source>
        <extracomment>The label of the field the runs are pasted into.</extracomment>
        <translation>Ensayos, uno por línea</translation>
    </message>
    <message>
        <source>ファイルを開く…</source>
        <extracomment>The button that opens files of runs.</extracomment>
        <translation>Abrir archivos…</translation>
    </message>
    <message>
        <source>計算例</source>
        <extracomment>The button that puts the worked example into the field.</extracomment>
        <translation>El ejemplo resuelto</translation>
    </message>
    <message>
        <source>当てはめ</source>
        <extracomment>The legend of the fit&apos;s options (a noun).</extracomment>
        <translation>Ajuste</translation>
    </message>
    <message>
        <source>曲線</source>
        <extracomment>The label of the choice of curve (--curve).</extracomment>
        <translation>Curva</translation>
    </message>
    <message>
        <source>ロジスティック</source>
        <extracomment>The logistic curve, one of the choices of --curve.</extracomment>
        <translation>logística</translation>
    </message>
    <message>
        <source>累積正規分布</source>
        <extracomment>The cumulative normal curve, one of the choices of --curve.</extracomment>
        <translation>normal acumulada</translation>
    </message>
    <message>
        <source>ラプス率を 0 から 0.06 の範囲で当てはめる</source>
        <extracomment>The check box for --lapse.</extracomment>
        <translation>Ajustar una tasa de lapsus, entre 0 y 0,06</translation>
    </message>
    <message>
        <source>ブートストラップ標本数</source>
        <extracomment>The label of the field for --samples.</extracomment>
        <translation>Muestras bootstrap</translation>
    </message>
    <message>
        <source>シード</source>
        <extracomment>The label of the field for --seed.</extracomment>
        <translation>Semilla</translation>
    </message>
    <message>
        <source>CSV の観察者の列</source>
        <extracomment>The label of the field for --by: the CSV column that names each observer.</extracomment>
        <translation>Columna del observador en un CSV</translation>
    </message>
    <message>
        <source>ページが隠れた、フォーカスを失った、または全画面を出た間に示された画像を、見送った提示として数える (CSV)</source>
        <extracomment>The check box for --exclude-interrupted: a picture on screen while the page was hidden, lost the focus or left full screen counts as not answered. CSV: only jsPsych&apos;s CSV says which pictures were.</extracomment>
        <translation>Contar como omitida una imagen mostrada mientras la página estaba oculta, sin el foco o fuera de la pantalla completa (CSV)</translation>
    </message>
    <message>
        <source>グループのモデル</source>
        <extracomment>The label of the choice for --model: how the group of observers is fitted.</extracomment>
        <translation>Modelo del grupo</translation>
    </message>
    <message>
        <source>観察者が 6 人以上なら混合モデルも</source>
        <extracomment>The choice of no --model, the tool&apos;s default: the report has the mixed model (every observer&apos;s curve fitted about the group&apos;s, all together) when there are six observers or more.</extracomment>
        <translation>También el modelo mixto, desde 6 observadores</translation>
    </message>
    <message>
        <source>6 人未満でも混合モデルも</source>
        <extracomment>The choice --model mixed: the mixed model in the report whatever the number of observers (two at least).</extracomment>
        <translation>También el modelo mixto, aun con menos de 6 observadores</translation>
    </message>
    <message>
        <source>まとめだけ (混合モデルなし)</source>
        <extracomment>The choice --model summary: the group&apos;s summary of the observers&apos; own fits and the pooled fit, no mixed model.</extracomment>
        <translation>Solo el resumen, sin el modelo mixto</translation>
    </message>
    <message>
        <source>計画: 他の試行数と観察者数での、閾値の 95 % 区間の幅の見込み</source>
        <extracomment>The check box for --plan: after the report, a table of how wide the threshold&apos;s interval is expected to be with other numbers of runs per observer and of observers, simulated from the fit; the plot then draws that table.</extracomment>
        <translation>Planificar: el ancho esperado del intervalo del 95 % del umbral para otros números de ensayos y de observadores</translation>
    </message>
    <message>
        <source>当てはめる</source>
        <extracomment>The button that fits (a verb).</extracomment>
        <translation>Ajustar</translation>
    </message>
    <message>
        <source>中止</source>
        <extracomment>The button that stops a fit under way.</extracomment>
        <translation>Detener</translation>
    </message>
    <message>
        <source>&lt;code&gt;tintmeter-threshold&lt;/code&gt; の出力</source>
        <extracomment>The heading of the report. HTML: keep the code element, the command&apos;s name.</extracomment>
        <translation>Lo que imprime &lt;code&gt;tintmeter-threshold&lt;/code&gt;</translation>
    </message>
    <message>
        <source>点は Y の割合 (面積は反応数に比例)、線は当てはめた曲線 (複数の観察者では各人の曲線を薄く、まとめた曲線をその上に)、50 % の線上に閾値とその 95 % 区間。</source>
        <extracomment>The caption of the plot.</extracomment>
        <translation>Las proporciones de Y como puntos cuya área sigue a su número, la curva ajustada (con muchos observadores, la de cada uno en tono claro y la conjunta encima) y el umbral con su intervalo del 95 % sobre la línea del 50 %.</translation>
    </message>
    <message>
        <source>観察者の人数ごとの線: 1 人あたりの試行数 (対数目盛) に対する、閾値の 95 % 区間の幅の見込み (当てはめから模擬した研究による)。破線は ±2 レベル、白抜きの点は閾値の定まらない研究が 5 % を超えた計画。</source>
        <extracomment>The caption of the plot when it draws the plan (--plan) instead of the curve.</extracomment>
        <translation>Una línea por cada número de observadores: el ancho esperado del intervalo del 95 % del umbral según los ensayos por observador (en escala logarítmica), de estudios simulados a partir del ajuste. Discontinua: ±2 niveles; un punto hueco: más del 5 % de los estudios de ese diseño no dieron umbral.</translation>
    </message>
    <message>
        <source>図を保存 (SVG)</source>
        <extracomment>The link that saves the plot.</extracomment>
        <translation>Guardar el gráfico (SVG)</translation>
    </message>
    <message>
        <source>報告を保存 (テキスト)</source>
        <extracomment>The link that saves the report.</extracomment>
        <translation>Guardar el informe (texto)</translation>
    </message>
    <message>
        <source>{} から読み込み</source>
        <extracomment>Beside the field once files were opened: {} is their names.</extracomment>
        <translation>leído de {}</translation>
    </message>
    <message>
        <source>計算例 docs/threshold_runs.txt</source>
        <extracomment>Beside the field once the worked example was put into it.</extracomment>
        <translation>el ejemplo resuelto, docs/threshold_runs.txt</translation>
    </message>
    <message>
        <source>当てはめ中…</source>
        <extracomment>The status while a fit is under way.</extracomment>
        <translation>Ajustando…</translation>
    </message>
    <message>
        <source>{} 秒で当てはめました。</source>
        <extracomment>The status after a fit: {} is the seconds it took.</extracomment>
        <translation>Ajustado en {} s.</translation>
    </message>
    <message>
        <source>当てはめが終わる前に中止しました。何も当てはめていません。</source>
        <extracomment>The message after Stop.</extracomment>
        <translation>Detenido antes de terminar el ajuste: nada ajustado.</translation>
    </message>
    <message>
        <source>当てはめが止まりました: {}</source>
        <extracomment>The message where the fit failed: {} is why, in English.</extracomment>
        <translation>El ajuste se detuvo: {}</translation>
    </message>
    <message>
        <source>図: {}</source>
        <extracomment>The plot&apos;s name for a screen reader: {} is the title line of its drawing, in English.</extracomment>
        <translation>Gráfico: {}</translation>
    </message>
    <message>
        <source>図: 当てはめ</source>
        <extracomment>The plot&apos;s name for a screen reader where its drawing has no title line.</extracomment>
        <translation>Gráfico: el ajuste</translation>
    </message>
    <message>
        <source>{}: このページが読むのは合わせて 10 MB までです。これより大きな入力は tintmeter-threshold で当てはめてください。</source>
        <extracomment>Files refused before they are read: {} is the file at which those opened reach more than 10 MB in all. Keep the command&apos;s name.</extracomment>
        <translation>{}: esta página lee 10 MB como máximo, todos los archivos juntos. Ajuste entradas mayores con tintmeter-threshold.</translation>
    </message>
    <message>
        <source>編集したテキストを当てはめます。開いたファイル ({}) は当てはめません。</source>
        <extracomment>Said when the text is edited while files are open: {} is the files&apos; names.</extracomment>
        <translation>Se ajusta el texto editado, no los archivos abiertos ({}).</translation>
    </message>
    <message>
        <source>開いたファイルに戻す</source>
        <extracomment>The button that takes the files opened back as the input, over the edited text.</extracomment>
        <translation>Volver a los archivos abiertos</translation>
    </message>
    <message>
        <source>開いたファイルは合わせて 10 MB まで読みます。実際の研究の反応はこれよりずっと小さく、1 試行はテキストで約 14 バイト、jsPsych の CSV で 1 行約 1 kB です。</source>
        <extracomment>How much the page reads of files opened. Keep jsPsych and CSV as they are.</extracomment>
        <translation>La página lee 10 MB de archivos como máximo, todos los abiertos juntos: las respuestas de un estudio real son mucho menores, una serie unos 14 bytes como línea y cerca de 1 kB como fila del CSV de jsPsych.</translation>
    </message>
</context>
</TS>
