/*
 * Runs the experiment on one counter and the drawn order. Keys and the start button both advance
 * through BitBtn2Click, while Button1Click draws a new order and returns the counter to 0. An
 * answer is filed through the counter's slot, so it has to be written before the advance.
 */
#include "experiment/trial_procedure.h"

#include <string>

namespace tintmeter::experiment {

namespace {

using enum Control;

bool presenting(std::int32_t nn) { return nn >= 1 && nn <= kLevelCount; }

} // namespace

TrialProcedure::TrialProcedure(FormOps& form, SeedSource seedSource)
    : form_(form), seedSource_(std::move(seedSource)) {}

void TrialProcedure::FormCreate() {
    // Seeding comes first because Button1Click draws from the generator at once.
    random_.setSeed(seedSource_());
    Button1Click();
    form_.setCell(0, kResponseRow, text::kResponseRow);
    for (const Level& level : kLevels) {
        form_.setCell(level.index, 0, level.label);
    }
    form_.setActiveControl(StartButton);
}

void TrialProcedure::Button1Click() {
    drawOrder(order_, random_);
    for (std::int32_t slot = 1; slot <= kLevelCount; ++slot) {
        form_.setCaption(OrderLabel{slot}, std::to_string(order_[slot]));
    }
    nn_ = 0;
    form_.setCaption(StatusLabel, text::kReference);
    form_.showPicture(kReferenceHolder);
}

void TrialProcedure::BitBtn2Click() {
    form_.setCaption(StartButton, text::kRunning);
    nn_ = nn_ + 1;
    form_.setVisible(NextRunButton, false);
    form_.setCaption(StatusLabel, std::to_string(nn_));
    if (presenting(nn_)) {
        if (auto holder = imageHolder(order_[nn_])) {
            form_.showPicture(*holder);
        }
    }
    // The thirteenth answer takes the counter to 14, so the number just written to the status
    // label is replaced here by the closing text.
    if (nn_ > kLevelCount) {
        form_.showPicture(kReferenceHolder);
        form_.setCaption(StatusLabel, text::kRunFinished);
        form_.setCaption(StartButton, text::kStart);
        form_.setVisible(NextRunButton, true);
        form_.setActiveControl(NextRunButton);
    }
}

void TrialProcedure::BitBtn3Click() {
    Button1Click();
    form_.setCell(0, kResponseRow, text::kResponseRow);
    for (std::int32_t column = 1; column <= kLevelCount; ++column) {
        form_.setCell(column, kResponseRow, "");
    }
    form_.setVisible(NextRunButton, false);
    form_.setActiveControl(StartButton);
    // Runs last: it needs the new order and the counter at 0, which it raises to 1.
    BitBtn2Click();
}

void TrialProcedure::FormKeyPress(char16_t key) {
    if (nn_ > kLevelCount) {
        return;
    }
    // Two separate tests, as a key can match at most one of them; each answers and advances.
    if (key == u'y' || key == u'Y') {
        answer(text::kYes);
    }
    if (key == u'n' || key == u'N') {
        answer(text::kNo);
    }
}

void TrialProcedure::answer(std::string_view text) {
    // Before the first start there is no presentation to answer; the key still opens the run.
    if (presenting(nn_)) {
        // The column is the level index, not the presentation number: if slot 3 holds 8, the third
        // answer lands in column 8, headed "35".
        form_.setCell(order_[nn_], kResponseRow, text);
    }
    BitBtn2Click();
}

} // namespace tintmeter::experiment
