// The experiment window as the program opens it, with a fixed seed so every test knows the run
// order, and keys sent through the window's QWindow: the path a real key takes, through the
// access keys, the key preview and the focused control.
#pragma once

#include "app/form1.h"
#include "app/forms/string_grid.h"
#include "experiment/levels.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace tintmeter::app {

using forms::TStringGrid;

// Creates, shows and activates `window` as the program does, recording into `previewed` every
// character the key preview hands on before the procedure sees it.
inline void openRecordingKeys(TForm1& window, std::u16string& previewed) {
    window.DoCreate();
    window.OnKeyPress = [&window, &previewed](char16_t key) {
        previewed.push_back(key);
        window.procedure().FormKeyPress(key);
    };
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

class WindowTest : public ::testing::Test {
protected:
    // Seed 0 draws the run order 1, 12, 3, 4, 9, 5, 6, 2, 7, 11, 10, 13, 8.
    static constexpr std::uint32_t kSeed = 0;

    void SetUp() override { openRecordingKeys(form, previewed); }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(form.windowHandle(), key, modifiers);
    }
    void type(char character) { QTest::keyClick(form.windowHandle(), character); }
    // Answers Y until the run on show is over (from the ready state, the first Y opens it).
    void finishRun() {
        while (nn() <= experiment::kLevelCount) {
            type('y');
        }
    }

    QWidget* control(std::string_view name) const { return form.control(name); }
    QString caption(std::string_view name) const {
        QWidget* widget = control(name);
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            return label->text();
        }
        return qobject_cast<QAbstractButton*>(widget)->text();
    }
    std::string focused() const {
        QWidget* widget = QApplication::focusWidget();
        return widget ? widget->objectName().toStdString() : std::string("(none)");
    }
    std::int32_t nn() const { return form.procedure().nn(); }
    std::int32_t order(std::int32_t slot) const { return form.procedure().order()[slot]; }
    QString response(int column) const {
        return form.grid()->cell(column, experiment::kResponseRow);
    }
    int filledResponses() const {
        int filled = 0;
        for (int column = 1; column <= experiment::kLevelCount; ++column) {
            filled += response(column).isEmpty() ? 0 : 1;
        }
        return filled;
    }

    TForm1 form{[] { return kSeed; }};
    std::u16string previewed;
};

} // namespace tintmeter::app
