// The experiment window on the desktop: the 37 controls of the window description
// (window/description.h) as Qt widgets, laid out and keyed as window/ decides, with the trial
// procedure's handlers wired to the window's creation, its buttons and its key preview.
#pragma once

#include "app/forms/form.h"
#include "experiment/trial_procedure.h"
#include "window/session.h"

#include <QStringList>
#include <memory>
#include <string_view>
#include <vector>

namespace tintmeter::forms {
class TStringGrid;
}

namespace tintmeter::app {

class TForm1 : public forms::TForm {
    Q_OBJECT
public:
    explicit TForm1(experiment::TrialProcedure::SeedSource seedSource = experiment::clockSeed);
    ~TForm1() override;

    // The control of that name from the window description; nullptr for any other name.
    QWidget* control(std::string_view name) const;
    forms::TStringGrid* grid() const;
    // The answers of the run in the grid as tintmeter-threshold reads a run: thirteen letters in
    // the grid's order, Y, N, or - for a level not answered (passed over, or not shown yet).
    // Ctrl+C and the grid's context menu put it on the clipboard, ended by a line break.
    QString answersLine() const;
    // With an observer's name (one window::observerName gave), Ctrl+C copies every run of the
    // session so far instead, one line each labelled "NAME: ", as tintmeter-threshold reads many
    // observers; kept in memory only, gone with the window. Without one (empty), the run in the
    // grid as above.
    void setObserver(const QString& name);
    QString copiedText() const;
    // The window's five event handlers are the procedure's: FormCreate runs on creation,
    // FormKeyPress on the key preview, the click handlers on their buttons.
    experiment::TrialProcedure& procedure() { return procedure_; }
    const experiment::TrialProcedure& procedure() const { return procedure_; }

    // Places the controls for a display of `ratio` device pixels per layout pixel, as
    // window::layOut has them. Returns how far the controls below the display moved up.
    int layOutForScale(qreal ratio);

protected:
    bool event(QEvent* event) override;
    // The window's keyboard (window::decideKey) carried out on the controls.
    bool previewKey(const QKeyEvent& key) override;

private:
    class Adapter; // what the procedure needs of the window, over the controls below

    void copyAnswers();

    std::vector<QWidget*> controls_; // one per row of the control table, in its order
    window::SessionRecord session_;
    std::unique_ptr<Adapter> adapter_;
    window::RecordedForm recorded_; // the adapter's operations, the grid's texts kept on the way
    experiment::TrialProcedure procedure_;
};

// The one window of the program. Start-up sets it as soon as the window exists, before the
// window's creation handler runs, as the program's start-up sequence is described; nothing
// reads it.
extern TForm1* Form1;

} // namespace tintmeter::app
