// The experiment window: 37 controls built from the window description, the five handlers of
// the trial procedure wired to the window's creation, its buttons and its key preview, and the
// operations through which the procedure changes what the window shows.
#pragma once

#include "app/forms/form.h"
#include "experiment/form_ops.h"
#include "experiment/trial_procedure.h"

#include <string_view>
#include <utility>
#include <vector>

namespace tintmeter::app {

class TStringGrid;

class TForm1 : public forms::TForm, public experiment::FormOps {
    Q_OBJECT
public:
    explicit TForm1(experiment::TrialProcedure::SeedSource seedSource = experiment::clockSeed);
    ~TForm1() override;

    void FormCreate();
    void Button1Click();
    void BitBtn2Click();
    void FormKeyPress(char16_t key);
    void BitBtn3Click();

    // The control of that name from the window description; nullptr for any other name.
    QWidget* control(std::string_view name) const;
    TStringGrid* grid() const { return grid_; }
    const experiment::TrialProcedure& procedure() const { return procedure_; }

    void showPicture(std::string_view holder) override;
    void setCaption(std::string_view control, std::string_view text) override;
    void setVisible(std::string_view control, bool visible) override;
    void setActiveControl(std::string_view control) override;
    void setCell(int column, int row, std::string_view text) override;

    using QWidget::setVisible;
    using TForm::setActiveControl;

private:
    // The named control as the kind the caller needs; a name the description lacks, or a
    // control of another kind, is a bug of ours and stops the program.
    template <class Control> Control& named(std::string_view name) const;

    experiment::TrialProcedure procedure_;
    std::vector<std::pair<std::string_view, QWidget*>> controls_; // in creation order
    TStringGrid* grid_ = nullptr;
};

// The one window of the program, set when it is created.
extern TForm1* Form1;

} // namespace tintmeter::app
