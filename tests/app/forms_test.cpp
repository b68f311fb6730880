#include "app/forms/application.h"
#include "app/forms/close_glyph.h"
#include "app/forms/controls.h"
#include "app/forms/form.h"

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace tintmeter::forms {
namespace {

// Sets the three variables for one case and puts them back afterwards.
class DisplayEnvironment {
public:
    // The order fixes the index that set() takes: 0 is DISPLAY, 1 WAYLAND_DISPLAY and 2
    // QT_QPA_PLATFORM.
    static constexpr const char* kNames[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};

    DisplayEnvironment() {
        for (std::size_t i = 0; i < 3; ++i) {
            // A variable that was not set stays nullopt, so the destructor removes it again
            // instead of leaving it empty.
            if (qEnvironmentVariableIsSet(kNames[i])) {
                saved_[i] = qgetenv(kNames[i]);
            }
        }
    }
    ~DisplayEnvironment() {
        for (std::size_t i = 0; i < 3; ++i) {
            set(i, saved_[i]);
        }
    }
    static void set(std::size_t i, const std::optional<QByteArray>& value) {
        if (value) {
            qputenv(kNames[i], *value);
        } else {
            qunsetenv(kNames[i]);
        }
    }

private:
    std::optional<QByteArray> saved_[3];
};

TEST(DisplayAvailable, NeedsADisplayOrANamedPlatform) {
    struct Case {
        std::optional<QByteArray> display, wayland, platform;
        bool available;
    };
    // The second case tells empty from unset: variables that exist but hold nothing must count as
    // no display.
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, false},
        {"", "", "", false},
        {":0", std::nullopt, std::nullopt, true},
        {std::nullopt, "wayland-0", std::nullopt, true},
        {std::nullopt, std::nullopt, "offscreen", true},
    };
    // Must come before the first set() call, since it saves what it finds at this moment.
    DisplayEnvironment restore;
    for (const Case& c : cases) {
        // All three are set for every case, absent values included, so nothing carries over from
        // the case before.
        DisplayEnvironment::set(0, c.display);
        DisplayEnvironment::set(1, c.wayland);
        DisplayEnvironment::set(2, c.platform);
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
        // On these platforms a window does not depend on the three variables, so the answer is
        // true for every case, even with none set.
        EXPECT_TRUE(displayAvailable());
#else
        EXPECT_EQ(displayAvailable(), c.available);
#endif
    }
}

// What Qt 6.4 says on its way to an abort, as one line that tells what is missing.
TEST(PlatformFailureLine, SaysInOneLineWhatStoodInTheWay) {
    // Only the last case, where nothing was said beforehand, takes its line from this text. The
    // expected line keeps the first paragraph and drops the plugin list after the blank line.
    const QString fatal = QStringLiteral(
        "This application failed to start because no Qt platform plugin could be initialized. "
        "Reinstalling the application may fix this problem.\n\nAvailable platform plugins are: "
        "xcb.\n");
    struct Case {
        // The messages in the order they came. In the first case the display name after "display "
        // is empty, which must read as no X display being set; in the second it is ":7" and must
        // be named.
        QStringList said;
        QString line;
    };
    const Case cases[] = {
        // A Wayland session without Qt's Wayland plugin and without XWayland.
        {{QStringLiteral("Could not find the Qt platform plugin \"wayland\" in \"\""),
          QStringLiteral("could not connect to display "),
          QStringLiteral("Could not load the Qt platform plugin \"xcb\" in \"\" even though it "
                         "was found.")},
         QStringLiteral("cannot open a window: Qt's platform plugin \"wayland\" is not installed "
                        "(package qt6-wayland); no X display is set")},
        {{QStringLiteral("could not connect to display :7"),
          QStringLiteral("Could not load the Qt platform plugin \"xcb\" in \"\" even though it "
                         "was found.")},
         QStringLiteral("cannot open a window: could not connect to the X display :7")},
        // The compositor named is not there: Qt's own reason stands.
        {{QStringLiteral("Failed to create wl_display (No such file or directory)"),
          QStringLiteral("Could not load the Qt platform plugin \"wayland\" in \"\" even though "
                         "it was found.")},
         QStringLiteral("cannot open a window: Failed to create wl_display (No such file or "
                        "directory)")},
        {{QStringLiteral("Could not load the Qt platform plugin \"eglfs\" in \"\" even though it "
                         "was found.")},
         QStringLiteral("cannot open a window: Qt's platform \"eglfs\" did not start")},
        {{},
         QStringLiteral("cannot open a window: This application failed to start because no Qt "
                        "platform plugin could be initialized. Reinstalling the application "
                        "may fix this problem.")},
    };
    for (const Case& c : cases) {
        const QString line = platformFailureLine(c.said, fatal);
        // Compared as std::string so that a failure prints readable text.
        EXPECT_EQ(line.toStdString(), c.line.toStdString());
        EXPECT_FALSE(line.contains(u'\n'));
    }
}

TEST(CloseGlyph, Is18PixelsSquareOnATransparentGroundAtEveryScale) {
    for (qreal ratio : {1.0, 1.5, 2.0}) {
        for (bool greyed : {false, true}) {
            const QImage glyph = closeGlyph(greyed, ratio).toImage();
            // 18 times the ratio is whole at each scale: 18, 27 and 36 pixels.
            EXPECT_EQ(glyph.size(), QSize(18, 18) * ratio);
            EXPECT_EQ(qAlpha(glyph.pixel(0, glyph.height() - 1)), 0) << "bottom-left shows through";
            int coloured = 0;
            int drawn = 0;
            for (int y = 0; y < glyph.height(); ++y) {
                for (int x = 0; x < glyph.width(); ++x) {
                    const QColor pixel = glyph.pixelColor(x, y);
                    drawn += pixel.alpha() > 0 ? 1 : 0;
                    // Saturation runs from 0 to 255, and the threshold of 60 lets a faint tint
                    // pass as grey. Transparent pixels are left out of both counts.
                    coloured += pixel.alpha() > 0 && pixel.hsvSaturation() > 60 ? 1 : 0;
                }
            }
            // More than a quarter of the square must be drawn, at scale 1 more than 81 of 324
            // pixels, so an empty or nearly empty glyph fails.
            EXPECT_GT(drawn, glyph.width() * glyph.height() / 4);
            if (greyed) {
                EXPECT_EQ(coloured, 0) << "the greyed variant has no colour";
            } else {
                EXPECT_GT(coloured, 0);
            }
        }
    }
}

// The label lays its text out once and draws it itself; what it shows, and the size it takes,
// must stay what Qt's own label gives for the same text, enabled or greyed, at every scale.
TEST(TLabel, MeasuresAndDrawsItsCaptionAsQLabelDoes) {
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("IPAGothic")});
    // A size in pixels, not points, so that the text does not change with the screen's resolution.
    font.setPixelSize(11);
    const auto pixels = [](QWidget& label, qreal ratio) {
        QImage image(label.size() * ratio, QImage::Format_RGB32);
        // Set before rendering so that the label paints in its own coordinates and is scaled up to
        // fill the larger image.
        image.setDevicePixelRatio(ratio);
        // A new QImage has undefined contents; without the fill, pixels a label leaves alone could
        // differ at random between the two images.
        image.fill(Qt::magenta);
        label.render(&image);
        return image;
    };
    // How many pixels differ, or -1 for images of different sizes: a count reads better than two
    // images' bytes.
    const auto differing = [](const QImage& a, const QImage& b) {
        // Tested first because the loops read both images within the bounds of `a`. As -1 is not
        // 0, the expectation of no difference fails as well.
        if (a.size() != b.size()) {
            return -1;
        }
        int count = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
            }
        }
        return count;
    };
    // Declared before its children so that it is destroyed after them; the other way round it
    // would delete labels that live on the stack. Both labels inherit its font.
    QWidget parent;
    parent.setFont(font);
    TLabel label(&parent);
    label.move(211, 914);
    // Longer and shorter captions in turn, Latin, full-width and mixed, as the window shows them.
    for (const QString& caption :
         {QStringLiteral("0"), QStringLiteral("元の画像"), QStringLiteral("13"),
          QStringLiteral("１試行終わり"), QStringLiteral("Label10"),
          QStringLiteral("イチゴが緑色に見える場合は、 Y　のキーを押して下さい。")}) {
        // The same label takes all the captions in turn, so a layout or size left over from the
        // previous one would show, while the QLabel is new each time.
        label.setCaption(caption);
        QLabel reference(caption, &parent);
        // By default QLabel guesses whether its text is rich text; plain text rules that out.
        reference.setTextFormat(Qt::PlainText);
        // Outside a layout a QLabel does not fit itself to its text, so it has to be told to
        // before sizes are compared.
        reference.adjustSize();
        EXPECT_EQ(label.size(), reference.size()) << caption.toStdString();
        EXPECT_EQ(label.pos(), QPoint(211, 914)) << "the left and top edges stay";
        for (bool enabled : {true, false}) {
            label.setEnabled(enabled);
            reference.setEnabled(enabled);
            for (qreal ratio : {1.0, 1.5, 2.0}) {
                EXPECT_EQ(differing(pixels(label, ratio), pixels(reference, ratio)), 0)
                    << caption.toStdString() << (enabled ? "" : ", greyed") << " at " << ratio;
            }
        }
    }
}

// Counts the paint events of what it watches.
class PaintCount : public QObject {
public:
    int paints = 0;

protected:
    // Returning false lets the event go on to the widget, so counting does not stop the painting.
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// Work that must not hold the first frame back runs once that frame is painted: not while the
// form is built or before it is shown, and not again at a later exposure.
TEST(FormFirstFrame, RunsOnceWhenTheFirstFrameHasBeenPainted) {
    TForm form;
    form.resize(300, 200);
    PaintCount count;
    form.client()->installEventFilter(&count);
    // One entry for each run, holding the paints seen by then: the first entry tells whether the
    // run came too early, the size whether it happened more than once.
    std::vector<int> paintsWhenRun;
    form.OnFirstFrame = [&] { paintsWhenRun.push_back(count.paints); };

    // Delivers what building the form may have queued, so a run that does not wait for the form to
    // be shown is caught here.
    QApplication::processEvents();
    EXPECT_TRUE(paintsWhenRun.empty()) << "ran before the form was shown";
    form.show();
    // An assertion, not an expectation, because front() below needs an entry. The wait turns the
    // event loop, without which neither the paint nor the run would come.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !paintsWhenRun.empty(); }));
    EXPECT_GE(paintsWhenRun.front(), 1) << "ran before the first frame was painted";

    form.hide();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Nothing signals that a second run will not come, so the event loop gets 50 ms in which one
    // would show up.
    QTest::qWait(50);
    EXPECT_EQ(paintsWhenRun.size(), 1U) << "ran again at a later exposure";
}

} // namespace
} // namespace tintmeter::forms
