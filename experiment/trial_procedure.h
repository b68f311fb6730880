// The procedure of the experiment: the five event handlers of the window and the state they
// share. A run shows the thirteen test images once each in a fresh random order; each Y or N
// typed is filed under the level that was on show.
//
// No GUI header here. The window reaches this class by calling the handlers, and this class
// reaches the window only through FormOps.
#pragma once

#include "experiment/form_ops.h"
#include "experiment/random.h"
#include "experiment/run_order.h"
#include "experiment/translatable.h"

#include <cstdint>
#include <functional>

namespace tintmeter::experiment {

// Texts the procedure writes into the window, marked for translation; the window shows each in
// the participant's language. The answers are the keys' letters in every language.
namespace text {
//: Status under the picture before a run: the unveiled reference picture is on show.
inline constexpr std::string_view kReference = QT_TRANSLATE_NOOP("TForm1", "元の画像");
//: Status under the picture once all thirteen pictures of a run have been answered.
inline constexpr std::string_view kRunFinished =
    QT_TRANSLATE_NOOP("TForm1", "１試行終わり"); // starts with U+FF11
//: Start button (91 x 41 pixels): starts a run of thirteen pictures.
inline constexpr std::string_view kStart = QT_TRANSLATE_NOOP("TForm1", "試行スタート");
//: Start button while a run is on.
inline constexpr std::string_view kRunning = QT_TRANSLATE_NOOP("TForm1", "試行中");
//: Heading of the grid's row of answers; a cell 38 pixels wide: abbreviate.
inline constexpr std::string_view kResponseRow = QT_TRANSLATE_NOOP("TForm1", "反応");
inline constexpr std::string_view kYes = "Y";
inline constexpr std::string_view kNo = "N";
} // namespace text

// The grid row that holds the answers; row 0 holds the level labels.
inline constexpr int kResponseRow = 1;

class TrialProcedure {
public:
    using SeedSource = std::function<std::uint32_t()>;

    // `seedSource` is read once, by FormCreate; a test passes a fixed seed.
    explicit TrialProcedure(FormOps& form, SeedSource seedSource = clockSeed);

    // The handlers are named after the control and event they answer; what each one does:
    //   FormCreate    the window is made: seeds the generator, draws the first order, labels
    //                 the grid and focuses the start button.
    //   Button1Click  a new order: draws the run order, shows it in the order labels, sets nn
    //                 to 0 and shows the reference image. Its own button is hidden; the other
    //                 handlers call it.
    //   BitBtn2Click  the advance (start button): the next presentation, or after the
    //                 thirteenth the end of the run and the next-run button.
    //   BitBtn3Click  the next run (next-run button): a new order, the answers emptied, and
    //                 the first presentation at once.
    //   FormKeyPress  a typed character: Y or N is filed under the level on show, then the
    //                 advance; every other character does nothing.
    // They take no sender: every one of them would ignore it.
    void FormCreate();
    void Button1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    // One UTF-16 code unit as typed. Only y, Y, n and N are answers.
    void FormKeyPress(char16_t key);

    // Presentation counter: 0 before a run starts, 1..13 while presentation nn is on show,
    // 14 and above once the run is finished.
    std::int32_t nn() const { return nn_; }
    // The current run's order, and the generator the next one is drawn from.
    const RunOrder& order() const { return order_; }
    const Lcg& random() const { return random_; }

private:
    void answer(std::string_view text);

    FormOps& form_;
    SeedSource seedSource_;
    std::int32_t nn_ = 0;
    RunOrder order_;
    Lcg random_;
};

} // namespace tintmeter::experiment
