<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="ja">
<context>
    <name>WebPage</name>
    <message>
        <source>セッションは終了しました。このページはもうキーを受け付けません。タブを閉じてください。</source>
        <extracomment>What the page says once C or the close button has ended the session: a page cannot close its own tab.</extracomment>
        <translation>La sesión ha terminado. Esta página ya no responde a las teclas. Cierre la pestaña, por favor.</translation>
    </message>
    <message>
        <source>この画面では刺激画像を1画素ずつ正確に表示できないため、表示していません。ブラウザの拡大率を100%に戻すか、別の画面でお試しください。</source>
        <extracomment>Shown in the picture's place where the browser cannot draw it one pixel to one screen pixel.</extracomment>
        <translation>La imagen del estímulo no puede mostrarse píxel a píxel en esta pantalla, por eso no se muestra. Vuelva a poner el zoom del navegador al 100 % o pruebe con otra pantalla.</translation>
    </message>
    <message>
        <source>実験者の方へ: 書き留めた反応から閾値を求める (tintmeter-threshold.html)</source>
        <extracomment>For the experimenter, on the end-of-session notice: a link to the threshold page beside this one.</extracomment>
        <translation>Para el experimentador: calcular el umbral a partir de las respuestas anotadas (tintmeter-threshold.html)</translation>
    </message>
    <message>
        <source>刺激画像を作れませんでした: </source>
        <extracomment>Where the page could not make its pictures; the reason follows.</extracomment>
        <translation>No se pudieron crear las imágenes del estímulo: </translation>
    </message>
</context>
</TS>
