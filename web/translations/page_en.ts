<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>WebPage</name>
    <message>
        <source>セッションは終了しました。このページはもうキーを受け付けません。タブを閉じてください。</source>
        <extracomment>What the page says once C or the close button has ended the session: a page cannot close its own tab.</extracomment>
        <translation>The session has ended. This page no longer responds to keys. Please close the tab.</translation>
    </message>
    <message>
        <source>この画面では刺激画像を1画素ずつ正確に表示できないため、表示していません。ブラウザの拡大率を100%に戻すか、別の画面でお試しください。</source>
        <extracomment>Shown in the picture's place where the browser cannot draw it one pixel to one screen pixel.</extracomment>
        <translation>The stimulus picture cannot be shown pixel for pixel on this screen, so it is not shown. Set the browser’s zoom back to 100 % or try another screen.</translation>
    </message>
    <message>
        <source>実験者の方へ: 書き留めた反応から閾値を求める (tintmeter-threshold.html)</source>
        <extracomment>For the experimenter, on the end-of-session notice: a link to the threshold page beside this one.</extracomment>
        <translation>For the experimenter: find the threshold from the answers written down (tintmeter-threshold.html)</translation>
    </message>
    <message>
        <source>刺激画像を作れませんでした: </source>
        <extracomment>Where the page could not make its pictures; the reason follows.</extracomment>
        <translation>The stimulus pictures could not be made: </translation>
    </message>
</context>
</TS>
