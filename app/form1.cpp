#include "app/form1.h"

#include "app/forms/controls.h"
#include "app/forms/string_grid.h"
#include "build_config.h"
#include "stimuli/embedded_set.h"
#include "stimuli/magenta_mix.h"
#include "window/description.h"
#include "window/keys.h"
#include "window/layout.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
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
using window::ClickHandler;
using window::ControlDescription;
using window::ControlKind;
using window::kControls;
using window::kDisplayRow;
using window::kGridRow;
using window::kNoPicture;
using window::kNoTabStop;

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
        widget = new forms::TStringGrid(window::kGrid, parent);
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

// The window's keyboard takes a Qt key as it would any platform's.
window::Key keyOf(const QKeyEvent& event) {
    window::Key key;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        key.code = window::KeyCode::Enter;
        break;
    case Qt::Key_Space:
        key.code = window::KeyCode::Space;
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: // Shift+Tab, Shift held
        key.code = window::KeyCode::Tab;
        break;
    case Qt::Key_Escape:
        key.code = window::KeyCode::Escape;
        break;
    case Qt::Key_Left:
        key.code = window::KeyCode::Left;
        break;
    case Qt::Key_Right:
        key.code = window::KeyCode::Right;
        break;
    case Qt::Key_Up:
        key.code = window::KeyCode::Up;
        break;
    case Qt::Key_Down:
        key.code = window::KeyCode::Down;
        break;
    case Qt::Key_Insert:
        key.code = window::KeyCode::Insert;
        break;
    case Qt::Key_C:
        key.code = window::KeyCode::C;
        break;
    case Qt::Key_N:
        key.code = window::KeyCode::N;
        break;
    case Qt::Key_Y:
        key.code = window::KeyCode::Y;
        break;
    default:
        break;
    }
    const QString text = event.text();
    key.text.assign(reinterpret_cast<const char16_t*>(text.utf16()),
                    static_cast<std::size_t>(text.size()));
    // The keypad's flag is left out: its Enter and arrows are the same keys to the participant.
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    key.shift = modifiers & Qt::ShiftModifier;
    key.ctrl = modifiers & Qt::ControlModifier;
    key.alt = modifiers & Qt::AltModifier;
    key.meta = modifiers & Qt::MetaModifier;
    key.repeat = event.isAutoRepeat();
    return key;
}

} // namespace

// The procedure's operations on the window, each handle mapped to its row of the control table.
class TForm1::Adapter final : public experiment::FormOps {
public:
    explicit Adapter(TForm1& form) : form_(form) {}

    void showPicture(experiment::Holder holder) override {
        const auto& held = static_cast<const forms::TImage&>(*at(window::holderRow(holder)));
        static_cast<forms::TImage*>(at(kDisplayRow))->assignPicture(held);
    }
    void setCaption(Control control, std::string_view text) override {
        setCaptionOfRow(window::rowOf(control), text);
    }
    void setCaption(experiment::OrderLabel label, std::string_view text) override {
        setCaptionOfRow(window::kOrderLabelRows.at(static_cast<std::size_t>(label.slot - 1)), text);
    }
    void setVisible(Control control, bool visible) override {
        at(window::rowOf(control))->setVisible(visible);
    }
    void setActiveControl(Control control) override {
        form_.setActiveControl(at(window::rowOf(control)));
    }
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
    : adapter_(std::make_unique<Adapter>(*this)), recorded_(*adapter_),
      procedure_(recorded_, std::move(seedSource)) {
    setWindowTitle(translated(window::windowCaption(kCaptionSetting)));
    QFont font{fromUtf8(window::kFontName)};
#ifdef Q_OS_WIN
    constexpr const auto& standIns = window::kWindowsJapaneseFontNames;
#else
    constexpr const auto& standIns = window::kFontStandIns;
#endif
    QStringList families{font.family()};
    for (std::string_view name : standIns) {
        families << fromUtf8(name);
    }
    font.setFamilies(families);
    font.setPixelSize(window::kFontPixelHeight);
    setFont(font);

    for (const ControlDescription& description : kControls) {
        QWidget* widget = makeControl(description, client());
        auto* button = qobject_cast<QAbstractButton*>(widget);
        if (const auto handler = handlerOf(description.click); button && handler) {
            if (description.click == ClickHandler::BitBtn3Click) {
                // The next run empties the grid: its run joins the session's first.
                connect(button, &QAbstractButton::clicked, this,
                        [this] { session_.nextRun(recorded_.answersLine()); });
            }
            connect(button, &QAbstractButton::clicked, this,
                    [this, handler] { (procedure_.*handler)(); });
        }
        controls_.push_back(widget);
    }
    applyTabOrder(controls_);
    controls_[kDisplayRow]->setAccessibleName(translated(window::kDisplayAccessibleName));
    controls_[kGridRow]->setAccessibleName(translated(window::kGridAccessibleName));

    // Ctrl+C anywhere in the window, and the grid's context menu, copy the run's answers. A
    // shortcut is taken before the key reaches the key preview: no answer, and not the close key.
    auto* copy = new QAction(translated(window::kCopyAnswersCaption), this);
    copy->setObjectName(QStringLiteral("copyAnswers"));
    copy->setShortcuts(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WindowShortcut);
    connect(copy, &QAction::triggered, this, &TForm1::copyAnswers);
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
    setOuterSize({window::kFormWidth, window::kFormHeight - shift},
                 {window::kClientWidth, window::kClientHeight - shift});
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
    const window::Layout layout = window::layOut(ratio);
    for (std::size_t row = 0; row < kControls.size(); ++row) {
        const window::Rect& at = layout.controls[row];
        // A label's size is its caption's.
        if (kControls[row].kind == ControlKind::Label) {
            controls_[row]->move(at.left, at.top);
        } else {
            controls_[row]->setGeometry(at.left, at.top, at.width, at.height);
        }
    }
    updateScrollRange();
    return layout.shift;
}

bool TForm1::event(QEvent* event) {
    // On a screen of another scale the stimulus takes another box, and the controls follow it.
    if (event->type() == QEvent::ScreenChangeInternal) {
        layOutForScale(devicePixelRatioF());
    }
    return forms::TForm::event(event);
}

bool TForm1::previewKey(const QKeyEvent& event) {
    window::KeyContext context;
    for (std::size_t row = 0; row < kControls.size(); ++row) {
        context.shown[row] = controls_[row]->isVisibleTo(this) && controls_[row]->isEnabled();
        if (controls_[row] == QApplication::focusWidget()) {
            context.focused = row;
        }
    }
    const window::KeyDecision decision = window::decideKey(keyOf(event), context);
    if (decision.copy) {
        copyAnswers();
    }
    if (KeyPreview && OnKeyPress) {
        for (const char16_t unit : decision.preview) {
            OnKeyPress(unit);
        }
    }
    if (decision.click != window::kNoControl) {
        static_cast<QAbstractButton*>(controls_[decision.click])->click();
    }
    if (decision.focus != window::kNoControl) {
        controls_[decision.focus]->setFocus(Qt::TabFocusReason);
    }
    // A button clicks on Space when the key is let go, and shows itself pressed until then: Qt's
    // button does both, so the key goes on to it.
    if (decision.release != window::kNoControl) {
        return false;
    }
    return decision.fate == window::KeyFate::Taken;
}

QWidget* TForm1::control(std::string_view name) const {
    const auto found = std::ranges::find(kControls, name, &ControlDescription::name);
    return found == kControls.end() ? nullptr : controls_[found - kControls.begin()];
}

forms::TStringGrid* TForm1::grid() const {
    return static_cast<forms::TStringGrid*>(controls_[kGridRow]);
}

void TForm1::setObserver(const QString& name) {
    session_.setObserver(name.toStdString());
}

void TForm1::copyAnswers() {
    QGuiApplication::clipboard()->setText(copiedText());
}

QString TForm1::copiedText() const {
    return QString::fromStdString(session_.copiedText(recorded_.answersLine()));
}

QString TForm1::answersLine() const {
    return QString::fromStdString(recorded_.answersLine());
}

} // namespace tintmeter::app
