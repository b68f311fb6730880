// The window in each language it carries: the translation is loaded and used, every caption it
// shows on the way through a run fits its control with the window's fonts, the close button's
// access key is C and closes the window, and a screen reader hears the names in the same language.
// ctest runs this at display scales 1, 1.5 and 2.
#include "window/description.h"
#include "app/forms/controls.h"
#include "app/language.h"
#include "tests/support/window_fixture.h"

#include <QAccessible>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace tintmeter::app {
namespace {

using namespace window;

QString utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Each language's instruction for Y, as the window must show it: the translation is the one
// built in, not merely some text.
struct LanguageCase {
    const char* code;
    const char* yesInstruction;
};

void PrintTo(const LanguageCase& language, std::ostream* out) {
    *out << language.code;
}

const LanguageCase kLanguages[] = {
    {"ja", "イチゴが緑色に見える場合は、 Y　のキーを押して下さい。"},
    {"de", "Wenn die Erdbeeren grün aussehen, drücken Sie die Taste Y."},
    {"en", "If the strawberries look green, press the Y key."},
    {"es", "Si las fresas le parecen verdes, pulse la tecla Y."},
    {"fr", "Si les fraises vous paraissent vertes, appuyez sur la touche Y."},
};

class WindowLanguageTest : public ::testing::TestWithParam<LanguageCase> {
protected:
    void SetUp() override {
        installLanguage(QString::fromLatin1(GetParam().code));
        form = std::make_unique<TForm1>([] { return std::uint32_t{0}; });
        form->DoCreate();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override {
        form.reset();
        installLanguage(kSourceLanguage.toString());
    }

    bool japanese() const { return QLatin1StringView(GetParam().code) == kSourceLanguage; }
    QWidget* control(std::string_view name) const { return form->control(name); }
    void type(char character) { QTest::keyClick(form->windowHandle(), character); }

    // Every visible caption, as the window shows it now, fits its control: a label (as wide as
    // its text) stays inside the client area and clear of the picture, the buttons and the grid;
    // a button holds its glyph and text within the style's contents rectangle, where the style
    // would clip them; the grid's row heading fits its column.
    void expectCaptionsFit(const char* moment) {
        SCOPED_TRACE(moment);
        const QRect client(QPoint(0, 0), form->client()->size());
        for (const ControlDescription& description : kControls) {
            QWidget* widget = control(description.name);
            if (!widget->isVisible()) {
                continue;
            }
            SCOPED_TRACE(std::string(description.name));
            if (auto* label = qobject_cast<forms::TLabel*>(widget)) {
                const QRect grid = control("StringGrid1")->geometry();
                if (grid.contains(label->geometry())) {
                    continue; // the order labels, covered by the grid by design
                }
                EXPECT_TRUE(client.contains(label->geometry())) << label->text().toStdString();
                for (const char* solid :
                     {"ImageV", "BitBtn1", "BitBtn2", "BitBtn3", "StringGrid1"}) {
                    if (control(solid)->isVisible()) {
                        EXPECT_FALSE(label->geometry().intersects(control(solid)->geometry()))
                            << label->text().toStdString() << " runs into " << solid;
                    }
                }
            } else if (auto* button = qobject_cast<forms::TButton*>(widget)) {
                QStyleOptionButton option;
                option.initFrom(button);
                option.text = button->text();
                option.icon = button->icon();
                option.iconSize = button->iconSize();
                const QRect contents =
                    button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
                const int textWidth =
                    button->fontMetrics()
                        .boundingRect(contents, Qt::TextShowMnemonic, button->text())
                        .width();
                // The style sets the glyph 4 pixels from the text, the two centred together.
                const int glyph = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
                EXPECT_LE(glyph + textWidth, contents.width()) << button->text().toStdString();
                EXPECT_LE(button->fontMetrics().height(), contents.height());
            }
        }
        const QString rowHeading = form->grid()->cell(0, experiment::kResponseRow);
        EXPECT_LE(form->grid()->fontMetrics().horizontalAdvance(rowHeading) + 2,
                  kGridColumnWidths[0])
            << rowHeading.toStdString();
    }

    std::unique_ptr<TForm1> form;
};

TEST_P(WindowLanguageTest, CaptionsAreTranslatedFitAndKeepTheirKeys) {
    const QString instruction = qobject_cast<QLabel*>(control("Label15"))->text();
    EXPECT_EQ(instruction, QString::fromUtf8(GetParam().yesInstruction));
    // The instructions name the keys that answer, and the title names the program, in every
    // language.
    EXPECT_TRUE(instruction.contains(u" Y")) << instruction.toStdString();
    EXPECT_TRUE(qobject_cast<QLabel*>(control("Label16"))->text().contains(u" N"));
    EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral("tintmeter 2026")));

    // What the window shows changes through a run; each state is measured.
    expectCaptionsFit("before the first run");
    type('y');
    EXPECT_EQ(form->procedure().nn(), 1);
    expectCaptionsFit("during a run");
    while (form->procedure().nn() <= experiment::kLevelCount) {
        type('n');
    }
    expectCaptionsFit("after a run");

    // Nothing the window shows is left in Japanese, unless Japanese is the language.
    const QString finished = qobject_cast<QLabel*>(control("Label14"))->text();
    for (const QString& text :
         {finished, qobject_cast<QAbstractButton*>(control("BitBtn1"))->text(),
          qobject_cast<QAbstractButton*>(control("BitBtn2"))->text(),
          qobject_cast<QAbstractButton*>(control("BitBtn3"))->text(),
          qobject_cast<QLabel*>(control("Label17"))->text(), form->windowTitle(),
          form->grid()->cell(0, experiment::kResponseRow)}) {
        const bool hasKana = std::ranges::any_of(
            text, [](QChar c) { return c.unicode() >= 0x3000 && c.unicode() < 0xA000; });
        EXPECT_EQ(hasKana, japanese()) << text.toStdString();
    }

    // The screen reader's names are the language's too.
    for (const auto& [name, source] : {std::pair{"ImageV", kDisplayAccessibleName},
                                       std::pair{"StringGrid1", kGridAccessibleName}}) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control(name));
        ASSERT_NE(accessible, nullptr);
        const QString heard = accessible->text(QAccessible::Name);
        EXPECT_FALSE(heard.isEmpty());
        EXPECT_EQ(heard == utf8(source), japanese()) << heard.toStdString();
    }

    // The close button shows C as its access key, and C closes the window.
    const QString close = qobject_cast<QAbstractButton*>(control("BitBtn1"))->text();
    EXPECT_EQ(accessKey(close.toStdString()), 'c') << close.toStdString();
    type('c');
    EXPECT_FALSE(form->isVisible()) << "C closes the window";
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowLanguageTest, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.code); });

// The system's interface languages in their order, as Qt reads them from LANGUAGE, LC_ALL,
// LC_MESSAGES and LANG (or from Windows), to the language the window takes.
TEST(LanguageChoice, FirstSystemLanguageWithATranslationElseJapanese) {
    EXPECT_EQ(translatedLanguages(), (QStringList{"de", "en", "es", "fr"}));
    const struct {
        QStringList uiLanguages;
        const char* chosen;
    } cases[] = {
        {{"C"}, "ja"},                               // LANG=C
        {{}, "ja"},                                  // nothing set
        {{"ja-JP", "ja-Jpan-JP", "ja"}, "ja"},       // LANG=ja_JP.UTF-8
        {{"de-DE", "de-Latn-DE", "de"}, "de"},       // LANG=de_DE.UTF-8
        {{"de-AT", "de-Latn-AT"}, "de"},             // no translation for Austria: German
        {{"en-GB", "en-Latn-GB", "en"}, "en"},       // English for every region
        {{"pt-BR", "pt-Latn-BR", "pt", "es"}, "es"}, // LANGUAGE=pt_BR:es: the first we have
        {{"ja", "de", "de-Latn-DE"}, "ja"},          // Japanese first: no translation wanted
        {{"fr", "fr-Latn-FR", "fr-FR", "de", "de-DE"}, "fr"}, // LANGUAGE=fr:de
        {{"zh-CN", "ru-RU"}, "ja"},                           // none the program has
    };
    for (const auto& [uiLanguages, chosen] : cases) {
        EXPECT_EQ(chooseLanguage(uiLanguages), QString::fromLatin1(chosen))
            << uiLanguages.join(u',').toStdString();
    }
    // The experimenter's choice reads POSIX and BCP 47 names alike.
    for (const char* code : {"de", "DE", "de_CH", "de-CH", "de_DE.UTF-8", "de_DE@euro"}) {
        EXPECT_EQ(resolveLanguage(QString::fromLatin1(code)), QStringLiteral("de")) << code;
    }
    EXPECT_EQ(resolveLanguage(QStringLiteral("ja_JP")), QStringLiteral("ja"));
    for (const char* code : {"", "C", "xx", "deu", "-"}) {
        EXPECT_EQ(resolveLanguage(QString::fromLatin1(code)), QString()) << code;
    }
}

} // namespace
} // namespace tintmeter::app
