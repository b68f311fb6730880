<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="ja">
<context>
    <name>ThresholdPage</name>
    <message>
        <source>tintmeter: 反応から閾値を求める</source>
        <extracomment>The page&apos;s title, in the browser&apos;s tab.</extracomment>
        <translation>tintmeter : seuil à partir des réponses</translation>
    </message>
    <message>
        <source>反応から閾値を求める</source>
        <extracomment>The page&apos;s heading.</extracomment>
        <translation>Seuil à partir des réponses</translation>
    </message>
    <message>
        <source>表から書き写した試行を、1 行に 1 試行ずつ貼り付けてください。レベル 00 から 60 までの 13 の反応を表の順に、それぞれ &lt;kbd&gt;Y&lt;/kbd&gt;、&lt;kbd&gt;N&lt;/kbd&gt;、見送った提示は &lt;kbd&gt;-&lt;/kbd&gt; で書きます。間の空白、カンマ、タブはあってもなくても構いません。空行と &lt;kbd&gt;#&lt;/kbd&gt; で始まる行は読み飛ばします。このページは &lt;code&gt;tintmeter-threshold&lt;/code&gt; と同じプログラムで心理測定関数を当てはめ、コマンドが出力する内容と描く曲線を示します。</source>
        <extracomment>How runs are pasted. HTML: keep the kbd and code elements; Y, N, - and # are what the tool reads, not words.</extracomment>
        <translation>Collez les essais relevés dans la grille, un par ligne : les treize réponses pour les niveaux 00 à 60 dans l’ordre de la grille, chacune &lt;kbd&gt;Y&lt;/kbd&gt;, &lt;kbd&gt;N&lt;/kbd&gt; ou &lt;kbd&gt;-&lt;/kbd&gt; pour une présentation passée, avec ou sans espaces, virgules ou tabulations entre elles. Les lignes vides et celles qui commencent par &lt;kbd&gt;#&lt;/kbd&gt; sont ignorées. La page ajuste la fonction psychométrique comme &lt;code&gt;tintmeter-threshold&lt;/code&gt;, avec le même code, et montre ce que la commande affiche et la courbe qu’elle trace.</translation>
    </message>
    <message>
        <source>複数の観察者: &lt;kbd&gt;名前: NNNNNNYNYYYYY&lt;/kbd&gt; のように名前を付けた行、一度に開くかドロップした複数のファイル (1 ファイルが 1 人)、または jsPsych が保存する CSV (観察者の名前の列を下で指定) が使えます。</source>
        <extracomment>Runs of several observers. HTML: keep the kbd element; the label before the colon may be translated, the answers not.</extracomment>
        <translation>Plusieurs observateurs : des lignes nommées, &lt;kbd&gt;NOM: NNNNNNYNYYYYY&lt;/kbd&gt;, plusieurs fichiers ouverts ou déposés à la fois (chaque fichier un observateur) ou le CSV qu’enregistre jsPsych, avec la colonne qui nomme l’observateur ci-dessous.</translation>
    </message>
    <message>
        <source>何も保存されず、何も送信されません。反応はこのページの中だけにあり、ページを閉じると消えます (報告や図を自分で保存した場合を除く)。&lt;a href=&quot;tintmeter.html&quot;&gt;実験のページ&lt;/a&gt;はこのページの隣にあります。</source>
        <extracomment>What the page keeps and sends: nothing. HTML: keep the link to the experiment page.</extracomment>
        <translation>Rien n’est enregistré ni envoyé : les réponses restent dans cette page et disparaissent à sa fermeture, sauf si vous enregistrez vous-même le rapport ou le graphique. &lt;a href=&quot;tintmeter.html&quot;&gt;La page de l’expérience&lt;/a&gt; se trouve à côté.</translation>
    </message>
    <message>
        <source>試行 (1 行に 1 つ)</source>
        <extracomment>The label of the field the runs are pasted into.</extracomment>
        <translation>Essais, un par ligne</translation>
    </message>
    <message>
        <source>ファイルを開く…</source>
        <extracomment>The button that opens files of runs.</extracomment>
        <translation>Ouvrir des fichiers…</translation>
    </message>
    <message>
        <source>計算例</source>
        <extracomment>The button that puts the worked example into the field.</extracomment>
        <translation>L’exemple détaillé</translation>
    </message>
    <message>
        <source>当てはめ</source>
        <extracomment>The legend of the fit&apos;s options (a noun).</extracomment>
        <translation>Ajustement</translation>
    </message>
    <message>
        <source>曲線</source>
        <extracomment>The label of the choice of curve (--curve).</extracomment>
        <translation>Courbe</translation>
    </message>
    <message>
        <source>ロジスティック</source>
        <extracomment>The logistic curve, one of the choices of --curve.</extracomment>
        <translation>logistique</translation>
    </message>
    <message>
        <source>累積正規分布</source>
        <extracomment>The cumulative normal curve, one of the choices of --curve.</extracomment>
        <translation>loi normale cumulée</translation>
    </message>
    <message>
        <source>ラプス率を 0 から 0.06 の範囲で当てはめる</source>
        <extracomment>The check box for --lapse.</extracomment>
        <translation>Ajuster un taux d’inattention, entre 0 et 0,06</translation>
    </message>
    <message>
        <source>ブートストラップ標本数</source>
        <extracomment>The label of the field for --samples.</extracomment>
        <translation>Échantillons bootstrap</translation>
    </message>
    <message>
        <source>シード</source>
        <extracomment>The label of the field for --seed.</extracomment>
        <translation>Graine</translation>
    </message>
    <message>
        <source>CSV の観察者の列</source>
        <extracomment>The label of the field for --by: the CSV column that names each observer.</extracomment>
        <translation>Colonne de l’observateur d’un CSV</translation>
    </message>
    <message>
        <source>ページが隠れた、フォーカスを失った、または全画面を出た間に示された画像を、見送った提示として数える (CSV)</source>
        <extracomment>The check box for --exclude-interrupted: a picture on screen while the page was hidden, lost the focus or left full screen counts as not answered. CSV: only jsPsych&apos;s CSV says which pictures were.</extracomment>
        <translation>Compter comme passée une image montrée pendant que la page était masquée, sans le focus ou hors du plein écran (CSV)</translation>
    </message>
    <message>
        <source>グループのモデル</source>
        <extracomment>The label of the choice for --model: how the group of observers is fitted.</extracomment>
        <translation>Modèle du groupe</translation>
    </message>
    <message>
        <source>観察者が 6 人以上なら混合モデルも</source>
        <extracomment>The choice of no --model, the tool&apos;s default: the report has the mixed model (every observer&apos;s curve fitted about the group&apos;s, all together) when there are six observers or more.</extracomment>
        <translation>Aussi le modèle mixte, dès 6 observateurs</translation>
    </message>
    <message>
        <source>6 人未満でも混合モデルも</source>
        <extracomment>The choice --model mixed: the mixed model in the report whatever the number of observers (two at least).</extracomment>
        <translation>Aussi le modèle mixte, même avec moins de 6 observateurs</translation>
    </message>
    <message>
        <source>まとめだけ (混合モデルなし)</source>
        <extracomment>The choice --model summary: the group&apos;s summary of the observers&apos; own fits and the pooled fit, no mixed model.</extracomment>
        <translation>Le résumé seul, sans le modèle mixte</translation>
    </message>
    <message>
        <source>計画: 他の試行数と観察者数での、閾値の 95 % 区間の幅の見込み</source>
        <extracomment>The check box for --plan: after the report, a table of how wide the threshold&apos;s interval is expected to be with other numbers of runs per observer and of observers, simulated from the fit; the plot then draws that table.</extracomment>
        <translation>Planifier : la largeur attendue de l’intervalle à 95 % du seuil pour d’autres nombres d’essais et d’observateurs</translation>
    </message>
    <message>
        <source>当てはめる</source>
        <extracomment>The button that fits (a verb).</extracomment>
        <translation>Ajuster</translation>
    </message>
    <message>
        <source>中止</source>
        <extracomment>The button that stops a fit under way.</extracomment>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>&lt;code&gt;tintmeter-threshold&lt;/code&gt; の出力</source>
        <extracomment>The heading of the report. HTML: keep the code element, the command&apos;s name.</extracomment>
        <translation>Ce qu’affiche &lt;code&gt;tintmeter-threshold&lt;/code&gt;</translation>
    </message>
    <message>
        <source>点は Y の割合 (面積は反応数に比例)、線は当てはめた曲線 (複数の観察者では各人の曲線を薄く、まとめた曲線をその上に)、50 % の線上に閾値とその 95 % 区間。</source>
        <extracomment>The caption of the plot.</extracomment>
        <translation>Les proportions de Y en points dont l’aire suit leur nombre, la courbe ajustée (pour plusieurs observateurs, celle de chacun en clair et la courbe commune par-dessus) et le seuil avec son intervalle à 95 % sur la ligne des 50 %.</translation>
    </message>
    <message>
        <source>観察者の人数ごとの線: 1 人あたりの試行数 (対数目盛) に対する、閾値の 95 % 区間の幅の見込み (当てはめから模擬した研究による)。破線は ±2 レベル、白抜きの点は閾値の定まらない研究が 5 % を超えた計画。</source>
        <extracomment>The caption of the plot when it draws the plan (--plan) instead of the curve.</extracomment>
        <translation>Une ligne par nombre d’observateurs : la largeur attendue de l’intervalle à 95 % du seuil selon le nombre d’essais par observateur (en échelle logarithmique), d’après des études simulées à partir de l’ajustement. En tirets : ±2 niveaux ; un point creux : plus de 5 % des études de ce plan n’ont donné aucun seuil.</translation>
    </message>
    <message>
        <source>図を保存 (SVG)</source>
        <extracomment>The link that saves the plot.</extracomment>
        <translation>Enregistrer le graphique (SVG)</translation>
    </message>
    <message>
        <source>報告を保存 (テキスト)</source>
        <extracomment>The link that saves the report.</extracomment>
        <translation>Enregistrer le rapport (texte)</translation>
    </message>
    <message>
        <source>{} から読み込み</source>
        <extracomment>Beside the field once files were opened: {} is their names.</extracomment>
        <translation>lu depuis {}</translation>
    </message>
    <message>
        <source>計算例 docs/threshold_runs.txt</source>
        <extracomment>Beside the field once the worked example was put into it.</extracomment>
        <translation>l’exemple détaillé, docs/threshold_runs.txt</translation>
    </message>
    <message>
        <source>当てはめ中…</source>
        <extracomment>The status while a fit is under way.</extracomment>
        <translation>Ajustement…</translation>
    </message>
    <message>
        <source>{} 秒で当てはめました。</source>
        <extracomment>The status after a fit: {} is the seconds it took.</extracomment>
        <translation>Ajusté en {} s.</translation>
    </message>
    <message>
        <source>当てはめが終わる前に中止しました。何も当てはめていません。</source>
        <extracomment>The message after Stop.</extracomment>
        <translation>Arrêté avant la fin de l’ajustement : rien d’ajusté.</translation>
    </message>
    <message>
        <source>当てはめが止まりました: {}</source>
        <extracomment>The message where the fit failed: {} is why, in English.</extracomment>
        <translation>L’ajustement s’est arrêté : {}</translation>
    </message>
    <message>
        <source>図: {}</source>
        <extracomment>The plot&apos;s name for a screen reader: {} is the title line of its drawing, in English.</extracomment>
        <translation>Graphique : {}</translation>
    </message>
    <message>
        <source>図: 当てはめ</source>
        <extracomment>The plot&apos;s name for a screen reader where its drawing has no title line.</extracomment>
        <translation>Graphique : l’ajustement</translation>
    </message>
    <message>
        <source>{}: このページが読むのは合わせて 10 MB までです。これより大きな入力は tintmeter-threshold で当てはめてください。</source>
        <extracomment>Files refused before they are read: {} is the file at which those opened reach more than 10 MB in all. Keep the command&apos;s name.</extracomment>
        <translation>{} : cette page lit 10 Mo au plus, tous les fichiers ensemble. Ajustez une entrée plus grande avec tintmeter-threshold.</translation>
    </message>
    <message>
        <source>編集したテキストを当てはめます。開いたファイル ({}) は当てはめません。</source>
        <extracomment>Said when the text is edited while files are open: {} is the files&apos; names.</extracomment>
        <translation>C’est le texte modifié qui est ajusté, non les fichiers ouverts ({}).</translation>
    </message>
    <message>
        <source>開いたファイルに戻す</source>
        <extracomment>The button that takes the files opened back as the input, over the edited text.</extracomment>
        <translation>Revenir aux fichiers ouverts</translation>
    </message>
    <message>
        <source>開いたファイルは合わせて 10 MB まで読みます。実際の研究の反応はこれよりずっと小さく、1 試行はテキストで約 14 バイト、jsPsych の CSV で 1 行約 1 kB です。</source>
        <extracomment>How much the page reads of files opened. Keep jsPsych and CSV as they are.</extracomment>
        <translation>La page lit 10 Mo de fichiers au plus, tous ceux ouverts ensemble : les réponses d’une vraie étude sont bien plus petites, une série quelque 14 octets en ligne et environ 1 ko en rangée du CSV de jsPsych.</translation>
    </message>
</context>
</TS>
