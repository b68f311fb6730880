// The description of the experiment window: its properties and its 37 controls in creation
// order, which is also their stacking order (a later control lies over an earlier one). Every
// face of the experiment (the desktop window, the browser's form) is built from this table in one
// pass, so it holds no toolkit's types: a face maps each kind of control onto its own.
#pragma once

#include "experiment/form_ops.h"
#include "experiment/trial_procedure.h"
#include "experiment/translatable.h"
#include "stimuli/set_geometry.h"
#include "window/grid_shape.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string_view>

namespace tintmeter::window {

enum class ControlKind {
    Image,       // picture control; the holders are hidden and only lend their pictures
    Label,       // sizes itself to its caption, keeping left and top
    Button,      // plain push button
    BitBtn,      // button with a glyph
    CloseBitBtn, // button with a glyph whose glyph and action come from its kind: close
    StringGrid,  // the results grid
};

// The procedure's handlers a control's click is wired to.
enum class ClickHandler { NoClick, Button1Click, BitBtn2Click, BitBtn3Click };

inline constexpr int kNoTabStop = -1;
inline constexpr int kNoPicture = -1;

struct ControlDescription {
    std::string_view name;
    ControlKind kind;
    int left;
    int top;
    int width;
    int height;
    std::string_view caption; // UTF-8; a shown one is marked for translation
    bool visible;
    int tabOrder; // kNoTabStop for controls that never take the focus
    ClickHandler click;
    int stimulusLevel; // image the control holds from creation; kNoPicture for none
};

inline constexpr int kFormWidth = 1280; // outer size, frame and title bar included
inline constexpr int kFormHeight = 1048;
// The client area that a standard frame (8 pixels each side, a 31-pixel title bar) leaves of
// the outer size; taken where the window system does not report its frame.
inline constexpr int kClientWidth = 1264;
inline constexpr int kClientHeight = 1009;
// The window's title unless the build sets another (TINTMETER_CAPTION): a title set otherwise is
// shown as set, in every language.
//: The window's title: what is measured, the method, the variant, then the credit.
inline constexpr std::string_view kDefaultCaption = QT_TRANSLATE_NOOP(
    "TForm1", "色の恒常性錯視の閾値測定（恒常法）（イチゴ・マゼンタ被覆版）　tintmeter 2026");
// The title shown: the build's setting (kCaptionSetting), or where it sets none the default.
constexpr std::string_view windowCaption(std::string_view setting) {
    return setting.empty() ? kDefaultCaption : setting;
}
// What a screen reader calls the two controls that show no text of their own. The display's name
// says that a stimulus picture is on show, never which one.
//: What a screen reader calls the picture the participant judges.
inline constexpr std::string_view kDisplayAccessibleName = QT_TRANSLATE_NOOP("TForm1", "刺激画像");
//: What a screen reader calls the grid of answers.
inline constexpr std::string_view kGridAccessibleName = QT_TRANSLATE_NOOP("TForm1", "結果");
// The command, on the grid's context menu and on Ctrl+C, that copies the run's answers as a line.
//: Context menu of the grid of answers: copies this run's answers as one line of text.
inline constexpr std::string_view kCopyAnswersCaption = QT_TRANSLATE_NOOP("TForm1", "反応をコピー");
inline constexpr std::string_view kFontName = "Tahoma";
// Tahoma has no Japanese glyphs. On Windows the window names its own, the first of these a
// Japanese Windows has: Yu Gothic UI (8.1 and later), Meiryo (Vista and later), MS UI Gothic
// (all). Latin text stays in Tahoma.
inline constexpr std::array<std::string_view, 3> kWindowsJapaneseFontNames{"Yu Gothic UI", "Meiryo",
                                                                           "MS UI Gothic"};
// Elsewhere, where "Tahoma" is not installed, the fonts that stand in for it, named so that the
// window looks the same in every locale: left to fontconfig, the stand-in follows the locale
// (DejaVu Sans under C, IPAGothic for the Latin letters too under ja_JP). DejaVu Sans draws the
// Latin letters and digits, IPAGothic the Japanese characters; the package depends on both.
inline constexpr std::array<std::string_view, 2> kFontStandIns{"DejaVu Sans", "IPAGothic"};
inline constexpr int kFontPixelHeight = 11;

// The results grid, StringGrid1: a column of row headings and then one column a level; a row of
// level headings and then the answers. The window holds the columns to the levels when it
// compiles. The column under level "20" is narrower than the rest.
inline constexpr auto kGridColumnWidths =
    std::to_array({40, 40, 40, 40, 40, 34, 40, 40, 40, 40, 40, 40, 40, 40});
inline constexpr std::size_t kGridColumns = kGridColumnWidths.size();
inline constexpr std::size_t kGridRows = 2;
inline constexpr GridShape kGrid{.columnWidths = kGridColumnWidths,
                                        .rows = static_cast<int>(kGridRows),
                                        .rowHeight = 20,
                                        .fixedColumns = 1,
                                        .fixedRows = 1,
                                        .lineWidth = 1};

// clang-format off
namespace description {
using enum ControlKind;
using enum ClickHandler;
inline constexpr std::array<ControlDescription, 37> kControls{{
    // name          kind         left   top width height caption                                                                                  visible tab          click         picture
    {"ImageV",      Image,        211,   51, 857, 857, "",                                                                                       true,  kNoTabStop, NoClick,      kNoPicture},
    {"Image100",    Image,          8,    8, 105, 105, "",                                                                                       false, kNoTabStop, NoClick,      100},
    {"Image60",     Image,          8,  119, 105, 105, "",                                                                                       false, kNoTabStop, NoClick,      60},
    {"Image55",     Image,          8,  230, 105, 105, "",                                                                                       false, kNoTabStop, NoClick,      55},
    {"Image50",     Image,          8,  341, 105, 105, "",                                                                                       false, kNoTabStop, NoClick,      50},
    {"Image45",     Image,          8,  452, 105, 105, "",                                                                                       false, kNoTabStop, NoClick,      45},
    {"Image40",     Image,          8,  563, 105, 105, "",                                                                                       false, kNoTabStop, NoClick,      40},
    {"Image35",     Image,          8,  674, 105, 105, "",                                                                                       false, kNoTabStop, NoClick,      35},
    {"Image30",     Image,          8,  785, 105, 105, "",                                                                                       false, kNoTabStop, NoClick,      30},
    {"Image25",     Image,        119,    8, 105, 105, "",                                                                                       false, kNoTabStop, NoClick,      25},
    {"Image20",     Image,        119,  119, 105, 105, "",                                                                                       false, kNoTabStop, NoClick,      20},
    {"Image15",     Image,        119,  230, 105, 105, "",                                                                                       false, kNoTabStop, NoClick,      15},
    {"Image10",     Image,        119,  341, 105, 105, "",                                                                                       false, kNoTabStop, NoClick,      10},
    {"Image05",     Image,        119,  452, 105, 105, "",                                                                                       false, kNoTabStop, NoClick,      5},
    {"Image00",     Image,        119,  563, 105, 105, "",                                                                                       false, kNoTabStop, NoClick,      0},
    {"Label1",      Label,        368,  951,  31,  13, "Label1",                                                                                 true,  kNoTabStop, NoClick,      kNoPicture},
    {"Label2",      Label,        405,  950,  31,  13, "Label2",                                                                                 true,  kNoTabStop, NoClick,      kNoPicture},
    {"Label3",      Label,        445,  950,  31,  13, "Label3",                                                                                 true,  kNoTabStop, NoClick,      kNoPicture},
    {"Label4",      Label,        482,  950,  31,  13, "Label4",                                                                                 true,  kNoTabStop, NoClick,      kNoPicture},
    {"Label5",      Label,        519,  950,  31,  13, "Label5",                                                                                 true,  kNoTabStop, NoClick,      kNoPicture},
    {"Label6",      Label,        556,  950,  31,  13, "Label6",                                                                                 true,  kNoTabStop, NoClick,      kNoPicture},
    {"Label7",      Label,        593,  950,  31,  13, "Label7",                                                                                 true,  kNoTabStop, NoClick,      kNoPicture},
    {"Label8",      Label,        630,  950,  31,  13, "Label8",                                                                                 true,  kNoTabStop, NoClick,      kNoPicture},
    {"Label9",      Label,        667,  950,  31,  13, "Label9",                                                                                 true,  kNoTabStop, NoClick,      kNoPicture},
    {"Label10",     Label,        704,  950,  37,  13, "Label10",                                                                                true,  kNoTabStop, NoClick,      kNoPicture},
    {"Label11",     Label,        747,  950,  37,  13, "Label11",                                                                                true,  kNoTabStop, NoClick,      kNoPicture},
    {"Label12",     Label,        790,  950,  37,  13, "Label12",                                                                                true,  kNoTabStop, NoClick,      kNoPicture},
    {"Label13",     Label,        833,  950,  37,  13, "Label13",                                                                                true,  kNoTabStop, NoClick,      kNoPicture},
    {"Label14",     Label,        211,  914,   6,  13, "0",                                                                                      true,  kNoTabStop, NoClick,      kNoPicture},
    //: Instruction at the top left. Name the key as printed on the keyboard: Y.
    {"Label15",     Label,          8,    8, 266,  13, QT_TRANSLATE_NOOP("TForm1", "イチゴが緑色に見える場合は、 Y　のキーを押して下さい。"),    true,  kNoTabStop, NoClick,      kNoPicture},
    //: Instruction at the top left. Name the key as printed on the keyboard: N.
    {"Label16",     Label,          8,   27, 278,  13, QT_TRANSLATE_NOOP("TForm1", "イチゴが緑色に見えない場合は、 N　のキーを押して下さい。"),  true,  kNoTabStop, NoClick,      kNoPicture},
    //: Notice under the grid: the program saves nothing.
    {"Label17",     Label,        570,  992,  91,  13, QT_TRANSLATE_NOOP("TForm1", "自動保存機能なし"),                                          true,  kNoTabStop, NoClick,      kNoPicture},
    //: Close button (75 x 35 pixels, an 18-pixel glyph beside the text). The access key stays C in every language: mark the C of the word with &, or add " (&C)".
    {"BitBtn1",     CloseBitBtn, 1168,  951,  75,  35, QT_TRANSLATE_NOOP("TForm1", "閉じる(&C)"),                                                true,  0,          NoClick,      kNoPicture},
    {"BitBtn2",     BitBtn,        38,  945,  91,  41, QT_TRANSLATE_NOOP("TForm1", "試行スタート"),                                              true,  1,          BitBtn2Click, kNoPicture},
    {"Button1",     Button,        38,  896,  91,  25, "刺激のリセット",                                                                         false, 2,          Button1Click, kNoPicture},
    {"StringGrid1", StringGrid,   328,  935, 597,  51, "",                                                                                       true,  3,          NoClick,      kNoPicture},
    //: Button shown at the end of a run (91 x 44 pixels): starts the next run.
    {"BitBtn3",     BitBtn,        38,  942,  91,  44, QT_TRANSLATE_NOOP("TForm1", "次の試行をやる"),                                            false, 4,          BitBtn3Click, kNoPicture},
}};
} // namespace description
using description::kControls;
// clang-format on

// The row of the control of that name. A name the table lacks throws, and so stops the build
// when the row is asked for in a constant expression.
// A plain loop: the browser build's oldest library (libc++ 13) has no std::ranges::find.
constexpr std::size_t controlRow(std::string_view name) {
    for (std::size_t row = 0; row < kControls.size(); ++row) {
        if (kControls[row].name == name) {
            return row;
        }
    }
    throw std::invalid_argument("the window description has no control of that name");
}

// The rows every face addresses directly, found while compiling: a name the table lacks stops
// the build.
inline constexpr std::size_t kDisplayRow = controlRow("ImageV");
inline constexpr std::size_t kGridRow = controlRow("StringGrid1");
inline constexpr std::size_t kCloseButtonRow = controlRow("BitBtn1");
// The instructions at the top left, in reading order: a host's trial says them over the picture
// where the host gives no prompt of its own.
inline constexpr std::array<std::size_t, 2> kInstructionRows{controlRow("Label15"),
                                                             controlRow("Label16")};

// The row of the control the procedure names by its handle.
constexpr std::size_t rowOf(experiment::Control control) {
    switch (control) {
    case experiment::Control::StartButton:
        return controlRow("BitBtn2");
    case experiment::Control::NextRunButton:
        return controlRow("BitBtn3");
    case experiment::Control::StatusLabel:
        return controlRow("Label14");
    }
    throw std::invalid_argument("a handle the window does not know");
}

// Label1 to Label13 show the run order, slot by slot (covered by the grid, never seen).
inline constexpr std::array<std::size_t, experiment::kLevelCount> kOrderLabelRows = [] {
    std::array<std::size_t, experiment::kLevelCount> rows{};
    for (int slot = 1; slot <= experiment::kLevelCount; ++slot) {
        std::string_view digits = "0123456789";
        char name[8] = {'L', 'a', 'b', 'e', 'l'};
        std::size_t length = 5;
        if (slot >= 10) {
            name[length++] = digits[static_cast<std::size_t>(slot / 10)];
        }
        name[length++] = digits[static_cast<std::size_t>(slot % 10)];
        rows[static_cast<std::size_t>(slot - 1)] = controlRow(std::string_view(name, length));
    }
    return rows;
}();

// The row of the holder that carries a picture. The static_assert below asks, while compiling,
// for every holder the procedure can name (the reference's and each level's), so a picture the
// table lacks stops the build, not the program.
constexpr std::size_t holderRow(experiment::Holder holder) {
    for (std::size_t row = 0; row < kControls.size(); ++row) {
        if (kControls[row].kind == ControlKind::Image &&
            kControls[row].stimulusLevel == holder.stimulusLevel) {
            return row;
        }
    }
    throw std::invalid_argument("the window description has no holder of that picture");
}
static_assert(holderRow(experiment::kReferenceHolder) < kControls.size() &&
              std::all_of(experiment::kLevels.begin(), experiment::kLevels.end(),
                          [](const experiment::Level& level) {
                              return holderRow({level.stimulusLevel}) < kControls.size();
                          }));

// The stimulus is shown at its own size: the display's box is the picture's.
static_assert(kControls[kDisplayRow].width == stimuli::kSide &&
              kControls[kDisplayRow].height == stimuli::kSide);

// A level's answers go to the grid's column of that level index, in the row the procedure names:
// a level without its column would have nowhere to go.
static_assert(kGrid.columnWidths.size() ==
              static_cast<std::size_t>(kGrid.fixedColumns + experiment::kLevelCount));
static_assert(kGrid.fixedColumns == 1 && kGrid.fixedRows == 1 &&
                  experiment::kResponseRow == kGrid.rows - 1,
              "level index k is column k, under the level headings' row 0");

constexpr bool isButton(ControlKind kind) {
    switch (kind) {
    case ControlKind::Button:
    case ControlKind::BitBtn:
    case ControlKind::CloseBitBtn:
        return true;
    case ControlKind::Image:
    case ControlKind::Label:
    case ControlKind::StringGrid:
        return false;
    }
    return false;
}

// The letter after a single "&" in a caption, lower case, or 0 where there is none ("&&" stands
// for a literal ampersand). Access keys are ASCII letters; a translated caption marks the same
// letter as the one it translates.
constexpr char accessKey(std::string_view caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') {
            continue;
        }
        const char marked = caption[i + 1];
        if (marked == '&') {
            ++i; // a literal ampersand, not a mark
            continue;
        }
        if (marked >= 'A' && marked <= 'Z') {
            return static_cast<char>(marked - 'A' + 'a');
        }
        return marked >= 'a' && marked <= 'z' ? marked : '\0';
    }
    return '\0';
}

// Whether any way of using the window shows the control: not a hidden one the procedure never
// shows (the picture holders, Button1), and not one lying wholly under a later control, which
// covers it (the order labels, under the grid). A face may leave the others out.
constexpr bool canBeSeen(std::size_t row) {
    const ControlDescription& control = kControls[row];
    if (!control.visible && row != rowOf(experiment::Control::NextRunButton)) {
        return false;
    }
    for (std::size_t above = row + 1; above < kControls.size(); ++above) {
        const ControlDescription& over = kControls[above];
        // Labels are transparent; only a control that paints its whole box covers.
        if (over.visible && over.kind != ControlKind::Label && over.left <= control.left &&
            over.top <= control.top && control.left + control.width <= over.left + over.width &&
            control.top + control.height <= over.top + over.height) {
            return false;
        }
    }
    return true;
}
static_assert(!canBeSeen(kOrderLabelRows[0]) && canBeSeen(rowOf(experiment::Control::StatusLabel)));

} // namespace tintmeter::window
