#include "app/form1.h"

#include "app/build_config.h"
#include "app/form1_description.h"
#include "app/forms/controls.h"
#include "app/grid/string_grid.h"
#include "stimuli/embedded_set.h"

#include <QFont>
#include <algorithm>

namespace tintmeter::app {

TForm1* Form1 = nullptr;

namespace {

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The stimulus image a holder carries: a view over the rows built into the program, no copy,
// brought into memory now so that no presentation waits for its pages.
QImage embeddedImage(int stimulusLevel) {
    stimuli::bringIntoMemory(stimulusLevel);
    return QImage(stimuli::embeddedPixels(stimulusLevel), stimuli::kSide, stimuli::kSide,
                  stimuli::kRowBytes, QImage::Format_RGB888);
}

} // namespace

TForm1::TForm1(experiment::TrialProcedure::SeedSource seedSource)
    : procedure_(*this, std::move(seedSource)) {
    setWindowTitle(fromUtf8(kCaption));
    QFont font{fromUtf8(kFontName)};
    font.setPixelSize(kFontPixelHeight);
    setFont(font);

    std::vector<std::pair<int, QWidget*>> tabStops;
    for (const ControlDescription& description : kControls) {
        QWidget* widget = nullptr;
        const QString caption = fromUtf8(description.caption);
        switch (description.kind) {
        case ControlKind::Image: {
            auto* image = new forms::TImage(client());
            if (description.stimulusLevel != kNoPicture) {
                image->setPicture(embeddedImage(description.stimulusLevel));
            }
            widget = image;
            break;
        }
        case ControlKind::Label: {
            auto* label = new forms::TLabel(client());
            label->move(description.left, description.top);
            label->setCaption(caption);
            widget = label;
            break;
        }
        case ControlKind::Button: {
            auto* button = new forms::TButton(client());
            button->setCaption(caption);
            widget = button;
            break;
        }
        case ControlKind::BitBtn: {
            auto* button = new forms::TBitBtn(client());
            button->setCaption(caption);
            widget = button;
            break;
        }
        case ControlKind::CloseBitBtn: {
            auto* button = new forms::TBitBtn(client());
            button->setKind(forms::TBitBtn::Kind::Close);
            widget = button;
            break;
        }
        case ControlKind::StringGrid:
            grid_ = new TStringGrid(client());
            widget = grid_;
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
        } else {
            tabStops.emplace_back(description.tabOrder, widget);
        }

        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            switch (description.click) {
            case ClickHandler::NoClick:
                break;
            case ClickHandler::Button1Click:
                connect(button, &QAbstractButton::clicked, this, &TForm1::Button1Click);
                break;
            case ClickHandler::BitBtn2Click:
                connect(button, &QAbstractButton::clicked, this, &TForm1::BitBtn2Click);
                break;
            case ClickHandler::BitBtn3Click:
                connect(button, &QAbstractButton::clicked, this, &TForm1::BitBtn3Click);
                break;
            }
        }
        controls_.emplace_back(description.name, widget);
    }

    std::ranges::sort(tabStops, {}, &std::pair<int, QWidget*>::first);
    for (std::size_t i = 1; i < tabStops.size(); ++i) {
        QWidget::setTabOrder(tabStops[i - 1].second, tabStops[i].second);
    }

    updateScrollRange();
    setOuterSize({kFormWidth, kFormHeight}, {kClientWidth, kClientHeight});
    KeyPreview = true;
    OnCreate = [this] { FormCreate(); };
    OnKeyPress = [this](char16_t key) { FormKeyPress(key); };
}

TForm1::~TForm1() = default;

void TForm1::FormCreate() {
    procedure_.FormCreate();
}
void TForm1::Button1Click() {
    procedure_.Button1Click();
}
void TForm1::BitBtn2Click() {
    procedure_.BitBtn2Click();
}
void TForm1::FormKeyPress(char16_t key) {
    procedure_.FormKeyPress(key);
}
void TForm1::BitBtn3Click() {
    procedure_.BitBtn3Click();
}

QWidget* TForm1::control(std::string_view name) const {
    const auto found =
        std::ranges::find(controls_, name, &std::pair<std::string_view, QWidget*>::first);
    return found == controls_.end() ? nullptr : found->second;
}

template <class Control> Control& TForm1::named(std::string_view name) const {
    auto* widget = qobject_cast<Control*>(control(name));
    if (widget == nullptr) {
        qFatal("TForm1: no control %.*s of the kind asked for", static_cast<int>(name.size()),
               name.data());
    }
    return *widget;
}

void TForm1::showPicture(std::string_view holder) {
    named<forms::TImage>("ImageV").assignPicture(named<forms::TImage>(holder));
}

void TForm1::setCaption(std::string_view control, std::string_view text) {
    if (auto* label = qobject_cast<forms::TLabel*>(&named<QWidget>(control))) {
        label->setCaption(fromUtf8(text));
    } else {
        named<forms::TButton>(control).setCaption(fromUtf8(text));
    }
}

void TForm1::setVisible(std::string_view control, bool visible) {
    named<QWidget>(control).setVisible(visible);
}

void TForm1::setActiveControl(std::string_view control) {
    setActiveControl(&named<QWidget>(control));
}

void TForm1::setCell(int column, int row, std::string_view text) {
    grid_->setCell(column, row, fromUtf8(text));
}

} // namespace tintmeter::app
