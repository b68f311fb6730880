<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="ja">
<context>
    <name>WebPage</name>
    <message>
        <source>セッションは終了しました。回答の表はまだ読み取り、コピーできます。タブを閉じてください。</source>
        <extracomment>What the page says once C or the close button has ended the session: a page cannot close its own tab, and the grid stays readable and copyable.</extracomment>
        <translation>La sesión ha terminado. Las respuestas de la tabla aún se pueden leer y copiar. Cierre la pestaña, por favor.</translation>
    </message>
    <message>
        <source>この画面では刺激画像を1画素ずつ正確に表示できないため、表示していません。ブラウザの拡大率を100%に戻すか、別の画面でお試しください。</source>
        <extracomment>Shown in the picture's place where the browser cannot draw it one pixel to one screen pixel.</extracomment>
        <translation>La imagen del estímulo no puede mostrarse píxel a píxel en esta pantalla, por eso no se muestra. Vuelva a poner el zoom del navegador al 100 % o pruebe con otra pantalla.</translation>
    </message>
    <message>
        <source>刺激画像を作れませんでした: </source>
        <extracomment>Where the page could not make its pictures; the reason follows.</extracomment>
        <translation>No se pudieron crear las imágenes del estímulo: </translation>
    </message>
    <message>
        <source>コピーしました</source>
        <extracomment>Beside the copy command for a few seconds after the answers were copied: the clipboard itself shows nothing.</extracomment>
        <translation>Copiado</translation>
    </message>
    <message>
        <source>?observer= の観察者名は使えません。コロン（: ：）と改行を含まず、# で始まらない名前にしてください。指定された名前: </source>
        <extracomment>Shown instead of the experiment where the address names an observer whose name the copied lines cannot carry (empty, a colon, a line break, a leading #); the name as given follows, in quotes.</extracomment>
        <translation>El nombre de observador de ?observer= no se puede usar. Indique un nombre sin dos puntos (: ：) ni salto de línea que no empiece por #. Nombre indicado: </translation>
    </message>
    <message>
        <source>この画面は、刺激画像を1画素ずつ実寸で表示するには小さすぎます。</source>
        <extracomment>In a study's trial, where the screen cannot hold the stimulus picture one image pixel to one screen pixel.</extracomment>
        <translation>Esta pantalla es demasiado pequeña para mostrar la imagen del estímulo a tamaño real, píxel a píxel.</translation>
    </message>
    <message>
        <source>ブラウザの表示倍率を %1 % に下げてください（Ctrl キーと − キー、Mac では ⌘ キーと − キー）。</source>
        <extracomment>Advice after the sentence above: the browser zoom step (%1, a number of percent) at which the picture would fit.</extracomment>
        <translation>Ajuste el zoom del navegador al %1 % (Ctrl y −, en un Mac ⌘ y −).</translation>
    </message>
    <message>
        <source>全画面表示にしてください（F11 キー、Mac では Control ⌃ と ⌘ と F）。</source>
        <extracomment>Advice after the sentence above, where the screen in full screen would hold the picture.</extracomment>
        <translation>Cambie a pantalla completa (F11, en un Mac Control ⌃, ⌘ y F).</translation>
    </message>
    <message>
        <source>それでも表示できない場合は、もっと大きな画面でお試しください。</source>
        <extracomment>Last advice after the sentences above.</extracomment>
        <translation>Si aún no se puede mostrar, use una pantalla más grande.</translation>
    </message>
    <message>
        <source>次へ</source>
        <extracomment>The button that ends a study's trial after its run (where the study gives no caption of its own): the study goes on.</extracomment>
        <translation>Siguiente</translation>
    </message>
</context>
</TS>
