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
</context>
</TS>
