// A seeded monkey: a long stream of random keys and clicks through the window's QWindow, the
// path real input takes, with the window's promises checked after every single event. A failure
// names the seed and the event; TINTMETER_MONKEY_SEED replays that stream (and
// TINTMETER_MONKEY_EVENTS sets its length).
#include "app/forms/controls.h"
#include "experiment/levels.h"
#include "stimuli/embedded_set.h"
#include "tests/support/window_fixture.h"

#include <QCoreApplication>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <sstream>

namespace tintmeter::app {
namespace {

using experiment::kLevelCount;
using experiment::kResponseRow;

std::uint32_t seedFromEnvironment(std::uint32_t fallback) {
    const char* text = std::getenv("TINTMETER_MONKEY_SEED");
    return text != nullptr && *text != '\0' ? static_cast<std::uint32_t>(std::stoul(text))
                                            : fallback;
}
int eventsFromEnvironment(int fallback) {
    const char* text = std::getenv("TINTMETER_MONKEY_EVENTS");
    return text != nullptr && *text != '\0' ? std::stoi(text) : fallback;
}

// Keys that neither answer nor press a button: nn and the answers must stay as they are.
struct InertKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* name;
};
constexpr std::array kInertKeys{
    InertKey{Qt::Key_Tab, Qt::NoModifier, "Tab"},
    InertKey{Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"},
    InertKey{Qt::Key_Left, Qt::NoModifier, "Left"},
    InertKey{Qt::Key_Right, Qt::NoModifier, "Right"},
    InertKey{Qt::Key_Up, Qt::NoModifier, "Up"},
    InertKey{Qt::Key_Down, Qt::NoModifier, "Down"},
    InertKey{Qt::Key_Escape, Qt::NoModifier, "Escape"},
    InertKey{Qt::Key_F2, Qt::NoModifier, "F2"},
    InertKey{Qt::Key_Home, Qt::NoModifier, "Home"},
    InertKey{Qt::Key_PageDown, Qt::NoModifier, "PageDown"},
};

// Characters that are no answer and no access key: full-width look-alikes of the answers and of
// the close key, digits, other letters, kana, punctuation.
const std::array<QString, 12> kInertCharacters{
    QStringLiteral("Ｙ"), QStringLiteral("ｙ"), QStringLiteral("Ｎ"), QStringLiteral("ｎ"),
    QStringLiteral("Ｃ"), QStringLiteral("ｃ"), QStringLiteral("１"), QStringLiteral("a"),
    QStringLiteral("Z"),  QStringLiteral("5"),  QStringLiteral("あ"), QStringLiteral("!"),
};

// What the checks compare an event's outcome with.
struct Snapshot {
    std::int32_t nn = 0;
    std::array<QString, kLevelCount + 1> responses; // [column]; [0] unused
    std::string focus;
};

class MonkeyTest : public WindowTest {
protected:
    // Runs `count` random events from `seed`; stops at the first broken promise, reporting the
    // seed and the event so the stream can be replayed.
    void runMonkey(std::uint32_t seed, int count) {
        std::mt19937 random(seed);
        for (int index = 0; index < count; ++index) {
            const Snapshot before = snapshot();
            const std::string event = randomEvent(random, before);
            QCoreApplication::processEvents(); // the repaint that follows real input
            std::string broken = brokenInvariant();
            if (broken.empty()) {
                broken = missedEffect(before);
            }
            if (!broken.empty()) {
                FAIL() << "seed " << seed << ", event " << index << " (" << event << "): " << broken
                       << "\n  replay: TINTMETER_MONKEY_SEED=" << seed
                       << " TINTMETER_MONKEY_EVENTS=" << index + 1;
            }
        }
    }

private:
    enum class Expect { Answer, Nothing, Button, Anything, NoPopup };

    Snapshot snapshot() const {
        Snapshot s;
        s.nn = nn();
        for (int column = 1; column <= kLevelCount; ++column) {
            s.responses[column] = response(column);
        }
        s.focus = focused();
        return s;
    }

    QWindow* window() const { return form.windowHandle(); }

    // The window-relative rectangle of a control.
    QRect rectOf(std::string_view name) const {
        QWidget* widget = control(name);
        return {widget->mapTo(&form, QPoint(0, 0)), widget->size()};
    }

    // Sends one random event and returns what it was; sets expect_ and answer_ for
    // missedEffect().
    std::string randomEvent(std::mt19937& random, const Snapshot& before) {
        auto pick = [&random](int n) {
            return std::uniform_int_distribution<int>(0, n - 1)(random);
        };
        const int kind = pick(100);
        if (kind < 30) {
            static constexpr char kAnswers[] = {'Y', 'y', 'N', 'n'};
            const char key = kAnswers[pick(4)];
            QTest::keyClick(window(), key);
            expect_ = Expect::Answer;
            answer_ = static_cast<char>(std::toupper(key));
            return std::string("key ") + key;
        }
        if (kind < 40) {
            // Enter or Space press the focused button; never the close button, which would end
            // the window (the close test covers it).
            if (before.focus == "BitBtn1") {
                QTest::keyClick(window(), Qt::Key_Tab);
                expect_ = Expect::Nothing;
                return "Tab (instead of Enter or Space on the close button)";
            }
            const bool enter = pick(2) == 0;
            QTest::keyClick(window(), enter ? Qt::Key_Return : Qt::Key_Space);
            expect_ = before.focus == "BitBtn2" || before.focus == "BitBtn3" ? Expect::Button
                                                                             : Expect::Nothing;
            pressed_ = before.focus;
            return std::string(enter ? "Enter" : "Space") + " on " + before.focus;
        }
        if (kind < 60) {
            const InertKey& key = kInertKeys[static_cast<std::size_t>(pick(kInertKeys.size()))];
            QTest::keyClick(window(), key.key, key.modifiers);
            expect_ = Expect::Nothing;
            return std::string("key ") + key.name;
        }
        if (kind < 70) {
            const QString& text =
                kInertCharacters[static_cast<std::size_t>(pick(kInertCharacters.size()))];
            QTest::sendKeyEvent(QTest::Click, window(), Qt::Key_unknown, text, Qt::NoModifier);
            expect_ = Expect::Nothing;
            return "character " + text.toStdString();
        }
        // A press and release, or a double click, somewhere on the window: half of them aimed at
        // a control, the covered start button and the grid among them.
        static constexpr std::string_view kTargets[] = {"BitBtn2", "BitBtn3", "StringGrid1",
                                                        "ImageV",  "Label14", "Label17"};
        const QRect closeButton = rectOf("BitBtn1");
        QPoint at;
        do {
            const QRect area = pick(2) == 0 ? rect() : rectOf(kTargets[pick(std::size(kTargets))]);
            at = {area.left() + pick(area.width()), area.top() + pick(area.height())};
        } while (closeButton.contains(at));
        const bool twice = kind >= 90;
        const Qt::MouseButton button = pick(8) == 0 ? Qt::RightButton : Qt::LeftButton;
        if (twice) {
            QTest::mouseDClick(window(), button, Qt::NoModifier, at);
        } else {
            QTest::mouseClick(window(), button, Qt::NoModifier, at);
        }
        expect_ = Expect::Anything;
        std::ostringstream text;
        text << (twice ? "double click" : "click") << (button == Qt::RightButton ? " (right)" : "")
             << " at " << at.x() << "," << at.y();
        // A right click on the grid opens its copy menu (the second click of a double one may
        // already have closed it), and nothing else opens one; Escape, as a participant would
        // press it, closes the menu again before the next event.
        const bool menuClick = button == Qt::RightButton && rectOf("StringGrid1").contains(at);
        if (QWidget* popup = QApplication::activePopupWidget()) {
            if (!menuClick || popup->objectName() != QStringLiteral("gridMenu")) {
                text << ": opened " << popup->objectName().toStdString();
                expect_ = Expect::NoPopup;
            }
            QTest::keyClick(popup, Qt::Key_Escape);
        }
        // The window system hands the activation back to the window the menu came from; the
        // offscreen platform leaves that to the program.
        if (menuClick && !form.isActiveWindow()) {
            form.activateWindow();
            if (!QTest::qWaitForWindowActive(&form)) {
                text << ": the window did not become active again";
                expect_ = Expect::NoPopup;
            }
        }
        return text.str();
    }

    QRect rect() const { return {QPoint(0, 0), form.size()}; }

    // The window's promises after every event, whatever it was; empty when all hold.
    std::string brokenInvariant() const {
        const std::int32_t now = nn();

        std::array<bool, kLevelCount + 1> seen{};
        for (int slot = 1; slot <= kLevelCount; ++slot) {
            const std::int32_t level = order(slot);
            if (level < 1 || level > kLevelCount || seen[level]) {
                return "order is no permutation of 1 to 13";
            }
            seen[level] = true;
        }

        const bool running = now >= 1 && now <= kLevelCount;
        const int shownLevel = running ? experiment::kLevels[order(now) - 1].stimulusLevel
                                       : experiment::kReferenceHolder.stimulusLevel;
        if (image("ImageV").constBits() != stimuli::embeddedPixels(shownLevel)) {
            return "the display does not show level " + std::to_string(shownLevel) + " at nn " +
                   std::to_string(now);
        }
        const QString status = now == 0  ? QStringLiteral("元の画像")
                               : running ? QString::number(now)
                                         : QStringLiteral("１試行終わり");
        if (caption("Label14") != status) {
            return "status reads \"" + caption("Label14").toStdString() + "\" at nn " +
                   std::to_string(now);
        }
        if (caption("BitBtn2") !=
            (running ? QStringLiteral("試行中") : QStringLiteral("試行スタート"))) {
            return "start button reads \"" + caption("BitBtn2").toStdString() + "\" at nn " +
                   std::to_string(now);
        }
        if (control("BitBtn3")->isVisibleTo(&form) != (now > kLevelCount)) {
            return "next-run button shown wrongly at nn " + std::to_string(now);
        }
        if (QWidget* focus = QApplication::focusWidget(); focus != nullptr && !focus->isVisible()) {
            return "the focus is on hidden " + focus->objectName().toStdString();
        }

        if (!form.grid()->cell(0, 0).isEmpty() ||
            form.grid()->cell(0, kResponseRow) != QStringLiteral("反応")) {
            return "the grid's corner or its row label changed";
        }
        for (int column = 1; column <= kLevelCount; ++column) {
            const QString heading = QStringLiteral("%1").arg(5 * (column - 1), 2, 10, QChar(u'0'));
            if (form.grid()->cell(column, 0) != heading) {
                return "heading " + std::to_string(column) + " changed";
            }
            const QString cell = response(column);
            if (!cell.isEmpty() && cell != QStringLiteral("Y") && cell != QStringLiteral("N")) {
                return "response cell " + std::to_string(column) + " holds \"" +
                       cell.toStdString() + "\"";
            }
            if (!cell.isEmpty()) {
                // An answer stands only under a level already presented in this run.
                int slot = 1;
                while (slot < kLevelCount && order(slot) != column) {
                    ++slot;
                }
                if (slot >= now) {
                    return "an answer under level index " + std::to_string(column) +
                           ", presented at " + std::to_string(slot) + ", at nn " +
                           std::to_string(now);
                }
            }
        }

        return {};
    }

    // What the event just sent must have done to nn and the answers, by its kind; empty when it
    // did.
    std::string missedEffect(const Snapshot& before) const {
        const std::int32_t now = nn();
        const int filled = filledResponses();
        auto responsesNow = [this] { return snapshot().responses; };
        switch (expect_) {
        case Expect::Answer: {
            if (before.nn > kLevelCount) {
                if (now != before.nn || responsesNow() != before.responses) {
                    return "an answer after the run changed the window";
                }
                break;
            }
            if (now != before.nn + 1) {
                return "an answer at nn " + std::to_string(before.nn) + " left nn at " +
                       std::to_string(now);
            }
            auto expected = before.responses;
            if (before.nn >= 1) {
                expected[order(before.nn)] = QString(QChar(answer_));
            }
            if (responsesNow() != expected) {
                return "the answer was not filed under level index " +
                       (before.nn >= 1 ? std::to_string(order(before.nn)) : std::string("(none)"));
            }
            break;
        }
        case Expect::Nothing:
            if (now != before.nn || responsesNow() != before.responses) {
                return "a key that is no answer changed nn or the answers";
            }
            break;
        case Expect::Button:
            if (pressed_ == "BitBtn3") {
                if (now != 1 || filled != 0) {
                    return "the next-run button did not open a fresh run";
                }
            } else if (now != before.nn + 1 || responsesNow() != before.responses) {
                return "the start button did not step on by one";
            }
            break;
        case Expect::NoPopup:
            return "a menu opened where the window has none";
        case Expect::Anything:
            // A click or two starts a run or steps on; only a new run goes back, to its first
            // or second presentation, with its answers emptied. (A double click on the start
            // button at presentation 13 ends the run and opens the next.)
            if (now < before.nn && !(before.nn >= kLevelCount && now <= 2 && filled == 0)) {
                return "nn went back from " + std::to_string(before.nn) + " to " +
                       std::to_string(now);
            }
            if (now >= before.nn && now - before.nn > 2) {
                return "one click event moved nn by more than two";
            }
            break;
        }
        return {};
    }

    const QImage& image(std::string_view name) const {
        return static_cast<forms::TImage*>(control(name))->picture();
    }

    Expect expect_ = Expect::Anything;
    char answer_ = 0;
    std::string pressed_;
};

// Random events, then one of the ways a participant ends the window: the window closes at once,
// whatever state the events left, and the closing key never reaches the key handler.
TEST_F(MonkeyTest, TheCloseKeyOrButtonEndsTheWindowFromAnyState) {
    std::mt19937 random(seedFromEnvironment(20260517));
    for (int trial = 0; trial < 60; ++trial) {
        TForm1 window{[trial] { return static_cast<std::uint32_t>(trial); }};
        std::u16string seen;
        openRecordingKeys(window, seen);
        if (HasFatalFailure()) {
            return;
        }
        QWindow* handle = window.windowHandle();

        // Answers, steps and focus moves, so the close comes at every stage of a run.
        const int steps = std::uniform_int_distribution<int>(0, 40)(random);
        for (int i = 0; i < steps; ++i) {
            switch (std::uniform_int_distribution<int>(0, 3)(random)) {
            case 0:
                QTest::keyClick(handle, 'y');
                break;
            case 1:
                QTest::keyClick(handle, 'N');
                break;
            case 2:
                QTest::keyClick(handle, Qt::Key_Tab);
                break;
            case 3:
                if (window.focusWidget() != window.control("BitBtn1")) {
                    QTest::keyClick(handle, Qt::Key_Return);
                }
                break;
            }
        }
        const std::int32_t nnBefore = window.procedure().nn();
        const std::u16string seenBefore = seen;

        const int way = std::uniform_int_distribution<int>(0, 5)(random);
        SCOPED_TRACE("trial " + std::to_string(trial) + ", way " + std::to_string(way));
        switch (way) {
        case 0:
            QTest::keyClick(handle, 'c');
            break;
        case 1:
            QTest::keyClick(handle, 'C');
            break;
        case 2:
            QTest::keyClick(handle, Qt::Key_C, Qt::AltModifier);
            break;
        case 3: {
            QWidget* close = window.control("BitBtn1");
            QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier,
                              close->mapTo(&window, close->rect().center()));
            break;
        }
        case 4:
        case 5:
            window.setActiveControl(window.control("BitBtn1"));
            QTest::keyClick(handle, way == 4 ? Qt::Key_Return : Qt::Key_Space);
            break;
        }
        EXPECT_FALSE(window.isVisible());
        if (way <= 2) { // Enter and Space are characters too; only the access key stops short
            EXPECT_EQ(seen, seenBefore) << "the close key reached the key handler";
        }
        EXPECT_EQ(window.procedure().nn(), nnBefore);
    }
}

TEST_F(MonkeyTest, AHundredThousandRandomEventsKeepEveryPromiseOfTheWindow) {
    runMonkey(seedFromEnvironment(20260517), eventsFromEnvironment(100'000));
}

} // namespace
} // namespace tintmeter::app
