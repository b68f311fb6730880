#include "app/form1.h"

#include "app/build_config.h"
#include "app/form1_description.h"
#include "app/forms/controls.h"
#include "app/forms/string_grid.h"
#include "stimuli/embedded_set.h"
#include "stimuli/magenta_mix.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <algorithm>
#include <cmath>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tintmeter::app {

TForm1* Form1 = nullptr;

namespace {

using experiment::Control;

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A text of the window in the participant's language: the installed translation's, or the text
// as written where none has it (numbers, the answers' letters, every text when the window is in
// Japanese).
QString translated(std::string_view text) {
    return QCoreApplication::translate(kTranslationContext, std::string(text).c_str());
}

// The stimulus image a holder carries: a view over the rows built into the program, no copy.
QImage embeddedImage(int stimulusLevel) {
    return QImage(stimuli::embeddedPixels(stimulusLevel), stimuli::kSide, stimuli::kSide,
                  stimuli::kRowBytes, QImage::Format_RGB888);
}

QWidget* makeControl(const ControlDescription& description, QWidget* parent) {
    QWidget* widget = nullptr;
    const QString caption = translated(description.caption);
    switch (description.kind) {
    case ControlKind::Image: {
        auto* image = new forms::TImage(parent);
        if (description.stimulusLevel != kNoPicture) {
            image->setPicture(embeddedImage(description.stimulusLevel));
        }
        widget = image;
        break;
    }
    case ControlKind::Label: {
        auto* label = new forms::TLabel(parent);
        label->move(description.left, description.top);
        label->setCaption(caption);
        widget = label;
        break;
    }
    case ControlKind::Button: {
        auto* button = new forms::TButton(parent);
        button->setCaption(caption);
        widget = button;
        break;
    }
    case ControlKind::BitBtn: {
        auto* button = new forms::TBitBtn(parent);
        button->setCaption(caption);
        widget = button;
        break;
    }
    case ControlKind::CloseBitBtn: {
        auto* button = new forms::TBitBtn(parent);
        button->setKind(forms::TBitBtn::Kind::Close);
        button->setCaption(caption);
        widget = button;
        break;
    }
    case ControlKind::StringGrid:
        widget = new forms::TStringGrid(kGrid, parent);
        break;
    }

    widget->setObjectName(fromUtf8(description.name));
    // A label's size is its caption's; every other control takes the stored size.
    if (description.kind != ControlKind::Label) {
        widget->setGeometry(description.left, description.top, description.width,
                            description.height);
    }
    widget->setVisible(description.visible);
    if (description.tabOrder == kNoTabStop) {
        widget->setFocusPolicy(Qt::NoFocus);
    }
    return widget;
}

// The procedure's handler a click runs.
constexpr auto handlerOf(ClickHandler click) -> void (experiment::TrialProcedure::*)() {
    using experiment::TrialProcedure;
    switch (click) {
    case ClickHandler::NoClick:
        return nullptr;
    case ClickHandler::Button1Click:
        return &TrialProcedure::Button1Click;
    case ClickHandler::BitBtn2Click:
        return &TrialProcedure::BitBtn2Click;
    case ClickHandler::BitBtn3Click:
        return &TrialProcedure::BitBtn3Click;
    }
    return nullptr;
}

// `controls` holds one control per row of the control table.
void applyTabOrder(const std::vector<QWidget*>& controls) {
    std::vector<std::pair<int, QWidget*>> stops;
    for (std::size_t row = 0; row < kControls.size(); ++row) {
        if (kControls[row].tabOrder != kNoTabStop) {
            stops.emplace_back(kControls[row].tabOrder, controls[row]);
        }
    }
    std::ranges::sort(stops, {}, &std::pair<int, QWidget*>::first);
    for (std::size_t i = 1; i < stops.size(); ++i) {
        QWidget::setTabOrder(stops[i - 1].second, stops[i].second);
    }
}

// The row of the holder that carries a picture. showPicture looks it up at run time; the
// static_assert below has already asked, while compiling, for every holder the procedure can
// name (the reference's and each level's), so a picture the table lacks stops the build, not the
// program.
constexpr std::size_t holderRow(experiment::Holder holder) {
    const auto found = std::ranges::find_if(kControls, [holder](const ControlDescription& row) {
        return row.kind == ControlKind::Image && row.stimulusLevel == holder.stimulusLevel;
    });
    if (found == kControls.end()) {
        throw std::invalid_argument("the window description has no holder of that picture");
    }
    return static_cast<std::size_t>(found - kControls.begin());
}

// Label1 to Label13 show the run order, slot by slot (covered by the grid, never seen). Found
// while compiling: a name the table lacks stops the build.
constexpr std::array<std::size_t, experiment::kLevelCount> kOrderLabelRows = [] {
    std::array<std::size_t, experiment::kLevelCount> rows{};
    for (int slot = 1; slot <= experiment::kLevelCount; ++slot) {
        std::string name = "Label";
        if (slot >= 10) {
            name += static_cast<char>('0' + slot / 10);
        }
        name += static_cast<char>('0' + slot % 10);
        rows[static_cast<std::size_t>(slot - 1)] = controlRow(name);
    }
    return rows;
}();

// Every picture the procedure asks for has its holder.
static_assert(holderRow(experiment::kReferenceHolder) < kControls.size() &&
              std::ranges::all_of(experiment::kLevels, [](const experiment::Level& level) {
                  return holderRow({level.stimulusLevel}) < kControls.size();
              }));

constexpr std::size_t kDisplayRow = controlRow("ImageV");
static_assert(kControls[kDisplayRow].width == stimuli::kSide &&
              kControls[kDisplayRow].height == stimuli::kSide);

// The stimulus is drawn one stored pixel to one device pixel (forms::TImage), so at a display
// scale other than 1 it covers fewer or more layout pixels than its described box: the box takes
// the picture's own size, rounded up to whole layout pixels.
int displayBoxSide(qreal ratio) {
    return static_cast<int>(std::ceil(stimuli::kSide / ratio - 1e-9));
}

// The experiment's levels and the embedded set's are each kept where they are used, neither
// side knowing the other; the window, which joins the two, holds them to each other.
static_assert(std::ranges::equal(experiment::kLevels, stimuli::kTestLevels, {},
                                 &experiment::Level::stimulusLevel));
constexpr std::size_t kGridRow = controlRow("StringGrid1");
// A level's answers go to the grid's column of that level index, in the row the procedure names:
// a level without its column would have nowhere to go.
static_assert(kGrid.columnWidths.size() ==
              static_cast<std::size_t>(kGrid.fixedColumns + experiment::kLevelCount));
static_assert(kGrid.fixedColumns == 1 && kGrid.fixedRows == 1 &&
                  experiment::kResponseRow == kGrid.rows - 1,
              "level index k is column k, under the level headings' row 0");

constexpr std::size_t rowOf(Control control) {
    constexpr std::size_t kStartButton = controlRow("BitBtn2");
    constexpr std::size_t kNextRunButton = controlRow("BitBtn3");
    constexpr std::size_t kStatusLabel = controlRow("Label14");
    switch (control) {
    case Control::StartButton:
        return kStartButton;
    case Control::NextRunButton:
        return kNextRunButton;
    case Control::StatusLabel:
        return kStatusLabel;
    }
    return kStartButton; // not reached: the switch names every handle
}

} // namespace

// The procedure's operations on the window, each handle mapped to its row of the control table.
class TForm1::Adapter final : public experiment::FormOps {
public:
    explicit Adapter(TForm1& form) : form_(form) {}

    void showPicture(experiment::Holder holder) override {
        const auto& held = static_cast<const forms::TImage&>(*at(holderRow(holder)));
        static_cast<forms::TImage*>(at(kDisplayRow))->assignPicture(held);
    }
    void setCaption(Control control, std::string_view text) override {
        setCaptionOfRow(rowOf(control), text);
    }
    void setCaption(experiment::OrderLabel label, std::string_view text) override {
        setCaptionOfRow(kOrderLabelRows.at(static_cast<std::size_t>(label.slot - 1)), text);
    }
    void setVisible(Control control, bool visible) override {
        at(rowOf(control))->setVisible(visible);
    }
    void setActiveControl(Control control) override { form_.setActiveControl(at(rowOf(control))); }
    void setCell(int column, int row, std::string_view text) override {
        form_.grid()->setCell(column, row, translated(text));
    }

private:
    void setCaptionOfRow(std::size_t row, std::string_view text) {
        if (kControls[row].kind == ControlKind::Label) {
            static_cast<forms::TLabel*>(at(row))->setCaption(translated(text));
        } else {
            static_cast<forms::TButton*>(at(row))->setCaption(translated(text));
        }
    }

    QWidget* at(std::size_t row) const { return form_.controls_[row]; }

    TForm1& form_;
};

TForm1::TForm1(experiment::TrialProcedure::SeedSource seedSource)
    : adapter_(std::make_unique<Adapter>(*this)), procedure_(*adapter_, std::move(seedSource)) {
    setWindowTitle(translated(kCaption));
    QFont font{fromUtf8(kFontName)};
#ifdef Q_OS_WIN
    constexpr const auto& standIns = kWindowsJapaneseFontNames;
#else
    constexpr const auto& standIns = kFontStandIns;
#endif
    QStringList families{font.family()};
    for (std::string_view name : standIns) {
        families << fromUtf8(name);
    }
    font.setFamilies(families);
    font.setPixelSize(kFontPixelHeight);
    setFont(font);

    for (const ControlDescription& description : kControls) {
        QWidget* widget = makeControl(description, client());
        auto* button = qobject_cast<QAbstractButton*>(widget);
        if (const auto handler = handlerOf(description.click); button && handler) {
            if (description.click == ClickHandler::BitBtn3Click) {
                // The next run empties the grid: its run joins the session's first.
                connect(button, &QAbstractButton::clicked, this, [this] { keepRun(); });
            }
            connect(button, &QAbstractButton::clicked, this,
                    [this, handler] { (procedure_.*handler)(); });
        }
        controls_.push_back(widget);
    }
    applyTabOrder(controls_);
    controls_[kDisplayRow]->setAccessibleName(translated(kDisplayAccessibleName));
    controls_[kGridRow]->setAccessibleName(translated(kGridAccessibleName));

    // Ctrl+C anywhere in the window, and the grid's context menu, copy the run's answers. A
    // shortcut is taken before the key reaches the key preview: no answer, and not the close key.
    auto* copy = new QAction(translated(kCopyAnswersCaption), this);
    copy->setObjectName(QStringLiteral("copyAnswers"));
    copy->setShortcuts(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WindowShortcut);
    connect(copy, &QAction::triggered, this,
            [this] { QGuiApplication::clipboard()->setText(copiedText()); });
    addAction(copy);
    // The menu pops up and the handler returns, as every handler of the window runs to its end;
    // a menu run in a loop of its own would hold the handler that opened it until it closed.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("gridMenu"));
    menu->addAction(copy);
    grid()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid(), &QWidget::customContextMenuRequested, menu,
            [this, menu](QPoint at) { menu->popup(grid()->viewport()->mapToGlobal(at)); });

    const int shift = layOutForScale(screen()->devicePixelRatio());
    // The window keeps below its controls the margin it has at scale 1.
    setOuterSize({kFormWidth, kFormHeight - shift}, {kClientWidth, kClientHeight - shift});
    KeyPreview = true;
    OnCreate = [this] { procedure_.FormCreate(); };
    OnKeyPress = [this](char16_t key) { procedure_.FormKeyPress(key); };
    // Every page of the stimulus set is read once the first frame is out, so that no
    // presentation, the first run's included, waits for its image's pages, and the first frame
    // does not wait for 31 MB either. Keys are handled on this same thread, after it.
    OnFirstFrame = [] {
#if defined(__GLIBC__)
        // Building and showing the window leaves half a megabyte of freed heap behind, chiefly
        // the buffer in which Qt's X11 plugin sends the window icon; glibc would keep it
        // resident for the whole session. It goes back to the system before the set comes in.
        malloc_trim(0);
#endif
        for (const int level : stimuli::kSetLevels) {
            stimuli::bringIntoMemory(level);
        }
    };
}

TForm1::~TForm1() = default;

int TForm1::layOutForScale(qreal ratio) {
    const ControlDescription& display = kControls[kDisplayRow];
    const int shift = display.height - displayBoxSide(ratio);
    const int displayBottom = display.top + display.height;
    for (std::size_t row = 0; row < kControls.size(); ++row) {
        const ControlDescription& description = kControls[row];
        if (row == kDisplayRow) {
            controls_[row]->resize(display.width - shift, display.height - shift);
        } else if (description.top + description.height > displayBottom) {
            controls_[row]->move(description.left, description.top - shift);
        }
    }
    updateScrollRange();
    return shift;
}

bool TForm1::event(QEvent* event) {
    // On a screen of another scale the stimulus takes another box, and the controls follow it.
    if (event->type() == QEvent::ScreenChangeInternal) {
        layOutForScale(devicePixelRatioF());
    }
    return forms::TForm::event(event);
}

QWidget* TForm1::control(std::string_view name) const {
    const auto found = std::ranges::find(kControls, name, &ControlDescription::name);
    return found == kControls.end() ? nullptr : controls_[found - kControls.begin()];
}

forms::TStringGrid* TForm1::grid() const {
    return static_cast<forms::TStringGrid*>(controls_[kGridRow]);
}

void TForm1::setObserver(const QString& name) {
    observer_ = name;
}

void TForm1::keepRun() {
    if (!observer_.isEmpty()) {
        sessionRuns_ << answersLine();
    }
}

QString TForm1::copiedText() const {
    if (observer_.isEmpty()) {
        return answersLine() + u'\n';
    }
    QStringList runs = sessionRuns_;
    const QString current = answersLine();
    // The run in the grid counts once it has an answer; before any, the empty line says so.
    if (runs.isEmpty() || current.count(u'-') < current.size()) {
        runs << current;
    }
    QString text;
    for (const QString& run : runs) {
        text += observer_ + QStringLiteral(": ") + run + u'\n';
    }
    return text;
}

QString TForm1::answersLine() const {
    QString line;
    for (int column = 1; column <= experiment::kLevelCount; ++column) {
        const QString answer = grid()->cell(column, experiment::kResponseRow);
        line += answer.isEmpty() ? QStringLiteral("-") : answer;
    }
    return line;
}

} // namespace tintmeter::app
