<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="ja">
<context>
    <name>WebPage</name>
    <message>
        <source>セッションは終了しました。回答の表はまだ読み取り、コピーできます。タブを閉じてください。</source>
        <extracomment>What the page says once C or the close button has ended the session: a page cannot close its own tab, and the grid stays readable and copyable.</extracomment>
        <translation>La séance est terminée. Les réponses du tableau peuvent encore être lues et copiées. Veuillez fermer l’onglet.</translation>
    </message>
    <message>
        <source>この画面では刺激画像を1画素ずつ正確に表示できないため、表示していません。ブラウザの拡大率を100%に戻すか、別の画面でお試しください。</source>
        <extracomment>Shown in the picture's place where the browser cannot draw it one pixel to one screen pixel.</extracomment>
        <translation>L’image du stimulus ne peut pas être affichée pixel pour pixel sur cet écran ; elle n’est donc pas affichée. Remettez le zoom du navigateur à 100 % ou essayez un autre écran.</translation>
    </message>
    <message>
        <source>刺激画像を作れませんでした: </source>
        <extracomment>Where the page could not make its pictures; the reason follows.</extracomment>
        <translation>Les images du stimulus n’ont pas pu être créées : </translation>
    </message>
    <message>
        <source>コピーしました</source>
        <extracomment>Beside the copy command for a few seconds after the answers were copied: the clipboard itself shows nothing.</extracomment>
        <translation>Copié</translation>
    </message>
    <message>
        <source>?observer= の観察者名は使えません。コロン（: ：）と改行を含まず、# で始まらない名前にしてください。指定された名前: </source>
        <extracomment>Shown instead of the experiment where the address names an observer whose name the copied lines cannot carry (empty, a colon, a line break, a leading #); the name as given follows, in quotes.</extracomment>
        <translation>Le nom d’observateur de ?observer= n’est pas utilisable. Indiquez un nom sans deux-points (: ：) ni saut de ligne, qui ne commence pas par #. Nom indiqué : </translation>
    </message>
    <message>
        <source>この画面は、刺激画像を1画素ずつ実寸で表示するには小さすぎます。</source>
        <extracomment>In a study's trial, where the screen cannot hold the stimulus picture one image pixel to one screen pixel.</extracomment>
        <translation>Cet écran est trop petit pour montrer l’image du stimulus en taille réelle, pixel pour pixel.</translation>
    </message>
    <message>
        <source>ブラウザの表示倍率を %1 % に下げてください（Ctrl キーと − キー、Mac では ⌘ キーと − キー）。</source>
        <extracomment>Advice after the sentence above: the browser zoom step (%1, a number of percent) at which the picture would fit.</extracomment>
        <translation>Réglez le zoom du navigateur sur %1 % (Ctrl et −, sur Mac ⌘ et −).</translation>
    </message>
    <message>
        <source>全画面表示にしてください（F11 キー、Mac では Control ⌃ と ⌘ と F）。</source>
        <extracomment>Advice after the sentence above, where the screen in full screen would hold the picture.</extracomment>
        <translation>Passez en plein écran (F11, sur Mac Contrôle ⌃, ⌘ et F).</translation>
    </message>
    <message>
        <source>それでも表示できない場合は、もっと大きな画面でお試しください。</source>
        <extracomment>Last advice after the sentences above.</extracomment>
        <translation>S’il ne peut toujours pas être affiché, utilisez un écran plus grand.</translation>
    </message>
    <message>
        <source>次へ</source>
        <extracomment>The button that ends a study's trial after its run (where the study gives no caption of its own): the study goes on.</extracomment>
        <translation>Suivant</translation>
    </message>
</context>
</TS>
