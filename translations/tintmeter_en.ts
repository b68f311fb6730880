<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>TForm1</name>
    <message>
        <location filename="../window/description.h" line="+59"/>
        <source>色の恒常性錯視の閾値測定（恒常法）（イチゴ・マゼンタ被覆版）&#x3000;tintmeter 2026</source>
        <extracomment>The window&apos;s title: what is measured, the method, the variant, then the credit.</extracomment>
        <translation>Threshold measurement of a colour-constancy illusion (method of constant stimuli) (strawberries, magenta veil) — tintmeter 2026</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>刺激画像</source>
        <extracomment>What a screen reader calls the picture the participant judges.</extracomment>
        <translation>Stimulus image</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>結果</source>
        <extracomment>What a screen reader calls the grid of answers.</extracomment>
        <translation>Results</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>反応をコピー</source>
        <extracomment>Context menu of the grid of answers: copies this run&apos;s answers as one line of text.</extracomment>
        <translation>Copy answers</translation>
    </message>
    <message>
        <location line="+64"/>
        <source>イチゴが緑色に見える場合は、 Y&#x3000;のキーを押して下さい。</source>
        <extracomment>Instruction at the top left. Name the key as printed on the keyboard: Y.</extracomment>
        <translation>If the strawberries look green, press the Y key.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>イチゴが緑色に見えない場合は、 N&#x3000;のキーを押して下さい。</source>
        <extracomment>Instruction at the top left. Name the key as printed on the keyboard: N.</extracomment>
        <translation>If the strawberries do not look green, press the N key.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>自動保存機能なし</source>
        <extracomment>Notice under the grid: the program saves nothing.</extracomment>
        <translation>Nothing is saved automatically</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>閉じる(&amp;C)</source>
        <extracomment>Close button (75 x 35 pixels, an 18-pixel glyph beside the text). The access key stays C in every language: mark the C of the word with &amp;, or add &quot; (&amp;C)&quot;.</extracomment>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../experiment/trial_procedure.h" line="+28"/>
        <source>試行スタート</source>
        <extracomment>Start button (91 x 41 pixels): starts a run of thirteen pictures.</extracomment>
        <translation>Start</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>次の試行をやる</source>
        <extracomment>Button shown at the end of a run (91 x 44 pixels): starts the next run.</extracomment>
        <translation>Next run</translation>
    </message>
    <message>
        <location filename="../experiment/trial_procedure.h" line="-5"/>
        <source>元の画像</source>
        <extracomment>Status under the picture before a run: the unveiled reference picture is on show.</extracomment>
        <translation>Original image</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>１試行終わり</source>
        <extracomment>Status under the picture once all thirteen pictures of a run have been answered.</extracomment>
        <translation>Run complete</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>試行中</source>
        <extracomment>Start button while a run is on.</extracomment>
        <translation>Running</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>反応</source>
        <extracomment>Heading of the grid&apos;s row of answers; a cell 38 pixels wide: abbreviate.</extracomment>
        <translation>Resp.</translation>
    </message>
</context>
</TS>
