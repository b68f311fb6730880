<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="ja">
<context>
    <name>WebPage</name>
    <message>
        <source>セッションは終了しました。回答の表はまだ読み取り、コピーできます。タブを閉じてください。</source>
        <extracomment>What the page says once C or the close button has ended the session: a page cannot close its own tab, and the grid stays readable and copyable.</extracomment>
        <translation>Die Sitzung ist beendet. Die Antworten in der Tabelle lassen sich weiterhin lesen und kopieren. Bitte schließen Sie den Tab.</translation>
    </message>
    <message>
        <source>この画面では刺激画像を1画素ずつ正確に表示できないため、表示していません。ブラウザの拡大率を100%に戻すか、別の画面でお試しください。</source>
        <extracomment>Shown in the picture's place where the browser cannot draw it one pixel to one screen pixel.</extracomment>
        <translation>Das Reizbild lässt sich auf diesem Bildschirm nicht Pixel für Pixel darstellen und wird deshalb nicht angezeigt. Setzen Sie den Zoom des Browsers auf 100 % zurück oder versuchen Sie es an einem anderen Bildschirm.</translation>
    </message>
    <message>
        <source>刺激画像を作れませんでした: </source>
        <extracomment>Where the page could not make its pictures; the reason follows.</extracomment>
        <translation>Die Reizbilder konnten nicht erstellt werden: </translation>
    </message>
    <message>
        <source>コピーしました</source>
        <extracomment>Beside the copy command for a few seconds after the answers were copied: the clipboard itself shows nothing.</extracomment>
        <translation>Kopiert</translation>
    </message>
    <message>
        <source>?observer= の観察者名は使えません。コロン（: ：）と改行を含まず、# で始まらない名前にしてください。指定された名前: </source>
        <extracomment>Shown instead of the experiment where the address names an observer whose name the copied lines cannot carry (empty, a colon, a line break, a leading #); the name as given follows, in quotes.</extracomment>
        <translation>Der Beobachtername in ?observer= ist nicht verwendbar. Geben Sie einen Namen ohne Doppelpunkt (: ：) und ohne Zeilenumbruch an, der nicht mit # beginnt. Angegebener Name: </translation>
    </message>
    <message>
        <source>この画面は、刺激画像を1画素ずつ実寸で表示するには小さすぎます。</source>
        <extracomment>In a study's trial, where the screen cannot hold the stimulus picture one image pixel to one screen pixel.</extracomment>
        <translation>Dieser Bildschirm ist zu klein, um das Reizbild in voller Größe Pixel für Pixel zu zeigen.</translation>
    </message>
    <message>
        <source>ブラウザの表示倍率を %1 % に下げてください（Ctrl キーと − キー、Mac では ⌘ キーと − キー）。</source>
        <extracomment>Advice after the sentence above: the browser zoom step (%1, a number of percent) at which the picture would fit.</extracomment>
        <translation>Stellen Sie den Zoom des Browsers auf %1 % (Strg und −, auf dem Mac ⌘ und −).</translation>
    </message>
    <message>
        <source>全画面表示にしてください（F11 キー、Mac では Control ⌃ と ⌘ と F）。</source>
        <extracomment>Advice after the sentence above, where the screen in full screen would hold the picture.</extracomment>
        <translation>Wechseln Sie in den Vollbildmodus (F11, auf dem Mac Control ⌃, ⌘ und F).</translation>
    </message>
    <message>
        <source>それでも表示できない場合は、もっと大きな画面でお試しください。</source>
        <extracomment>Last advice after the sentences above.</extracomment>
        <translation>Wenn es dann noch nicht gezeigt werden kann, verwenden Sie bitte einen größeren Bildschirm.</translation>
    </message>
    <message>
        <source>次へ</source>
        <extracomment>The button that ends a study's trial after its run (where the study gives no caption of its own): the study goes on.</extracomment>
        <translation>Weiter</translation>
    </message>
</context>
</TS>
