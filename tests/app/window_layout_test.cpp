/*
 * Compares the built window with the table of control descriptions it is made from, and with fixed
 * captions, positions and sizes. Each test starts from a fixture window whose run has not begun,
 * then reads it as it stands or drives it by keys, resizing, or a layout call for another scale.
 * Positions are in the client area's coordinates, so they hold whatever the scroll offset. The
 * picture tests compare buffer addresses to show that images are shared, and the last one compares
 * the drawn pixels themselves.
 */
#include "window/description.h"
#include "app/forms/controls.h"
#include "build_config.h"
#include "stimuli/embedded_set.h"
#include "tests/support/window_fixture.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>

namespace tintmeter::app {
namespace {

using namespace window;

// The length is passed along because a string_view need not end in a null byte.
QString utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Tells whether the widget's class matches the described kind. The Button case also rules out
// TBitBtn, so a bit button standing where a plain button is described fails. The two bit button
// cases share a class and differ only in kind(). The switch has no default; the final return
// covers a value outside the enumerators.
bool isOfKind(QWidget* widget, ControlKind kind) {
    switch (kind) {
    case ControlKind::Image:
        return qobject_cast<forms::TImage*>(widget) != nullptr;
    case ControlKind::Label:
        return qobject_cast<forms::TLabel*>(widget) != nullptr;
    case ControlKind::Button:
        return qobject_cast<forms::TButton*>(widget) != nullptr &&
               qobject_cast<forms::TBitBtn*>(widget) == nullptr;
    case ControlKind::BitBtn:
        return qobject_cast<forms::TBitBtn*>(widget) != nullptr &&
               qobject_cast<forms::TBitBtn*>(widget)->kind() == forms::TBitBtn::Kind::Custom;
    case ControlKind::CloseBitBtn:
        return qobject_cast<forms::TBitBtn*>(widget) != nullptr &&
               qobject_cast<forms::TBitBtn*>(widget)->kind() == forms::TBitBtn::Kind::Close;
    case ControlKind::StringGrid:
        return qobject_cast<TStringGrid*>(widget) != nullptr;
    }
    return false;
}

// The name must belong to a TImage, since the result of the cast is dereferenced without a check.
forms::TImage& image(const TForm1& form, std::string_view name) {
    return *qobject_cast<forms::TImage*>(form.control(name));
}

using WindowLayoutTest = WindowTest;

TEST_F(WindowLayoutTest, EveryControlIsBuiltFromItsDescriptionInCreationOrder) {
    std::vector<QWidget*> created;
    // children() lists siblings from the bottom of the stack to the top, and raising or lowering
    // one would move it in the list. Children that are not widgets are left out so that the
    // indexes match the table.
    for (QObject* child : form.client()->children()) {
        if (child->isWidgetType()) {
            created.push_back(static_cast<QWidget*>(child));
        }
    }
    // Fatal on a mismatch, because the loop below indexes both lists with the same i.
    ASSERT_EQ(created.size(), kControls.size());

    for (std::size_t i = 0; i < kControls.size(); ++i) {
        const ControlDescription& description = kControls[i];
        SCOPED_TRACE(std::string(description.name));
        QWidget* widget = control(description.name);
        ASSERT_NE(widget, nullptr);
        // Siblings stack in creation order, so this order is also which control lies on top.
        EXPECT_EQ(created[i], widget);
        EXPECT_EQ(widget->objectName(), utf8(description.name));
        EXPECT_TRUE(isOfKind(widget, description.kind));
        EXPECT_EQ(widget->isVisible(), description.visible);
        EXPECT_EQ(widget->focusPolicy() != Qt::NoFocus, description.tabOrder != kNoTabStop);

        EXPECT_EQ(widget->pos(), QPoint(description.left, description.top));
        // A label's described width and height are not compared: its size follows from its text
        // and font.
        if (description.kind == ControlKind::Label) {
            EXPECT_EQ(widget->size(), widget->sizeHint()) << "a label fits its text";
        } else {
            EXPECT_EQ(widget->size(), QSize(description.width, description.height));
        }
    }
}

TEST_F(WindowLayoutTest, WindowTakesItsTitleFontAndClientSize) {
    EXPECT_EQ(form.windowTitle(),
              utf8(windowCaption(kCaptionSetting)));
    EXPECT_EQ(form.font().family(), QStringLiteral("Tahoma"));
    // Where Tahoma is missing, the same stand-ins in every locale.
    EXPECT_EQ(form.font().families(),
              (QStringList{QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"),
                           QStringLiteral("IPAGothic")}));
    EXPECT_EQ(form.font().pixelSize(), 11);
    EXPECT_EQ(control("Label15")->font(), form.font()) << "no control sets a font of its own";
    // The offscreen platform draws a frame of its own and reports it, so the outer size holds.
    EXPECT_EQ(form.frameGeometry().size(), QSize(1280, 1048));
}

TEST_F(WindowLayoutTest, CaptionsAfterCreation) {
    const std::pair<std::string_view, QString> expected[] = {
        {"Label14", QStringLiteral("元の画像")},
        {"Label15", QStringLiteral("イチゴが緑色に見える場合は、 Y\u3000のキーを押して下さい。")},
        {"Label16", QStringLiteral("イチゴが緑色に見えない場合は、 N\u3000のキーを押して下さい。")},
        {"Label17", QStringLiteral("自動保存機能なし")},
        {"BitBtn1", QStringLiteral("閉じる(&C)")},
        {"BitBtn2", QStringLiteral("試行スタート")},
        {"Button1", QStringLiteral("刺激のリセット")},
        {"BitBtn3", QStringLiteral("次の試行をやる")},
    };
    for (const auto& [name, text] : expected) {
        EXPECT_EQ(caption(name), text) << name;
    }
    // Slot labels are numbered from 1 and show what order() gives for that slot, so the expected
    // text comes from this run's order and not from a fixed list.
    for (std::int32_t slot = 1; slot <= experiment::kLevelCount; ++slot) {
        EXPECT_EQ(caption("Label" + std::to_string(slot)), QString::number(order(slot)));
    }
}

TEST_F(WindowLayoutTest, EveryCaptionIsDrawnWithoutMissingGlyphs) {
    for (const ControlDescription& description : kControls) {
        if (description.kind == ControlKind::Image || description.kind == ControlKind::StringGrid) {
            continue;
        }
        // The ampersand marks the access key and is not drawn as a character, so it is taken out
        // before the text is shaped.
        QString text = caption(description.name);
        text.remove(u'&');
        // One line without a width is enough, since only the choice of glyphs matters here and not
        // wrapping.
        QTextLayout layout(text, control(description.name)->font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        // A caption that needs several fonts gives several runs, so the failure message can name
        // the font of the run at fault.
        for (const QGlyphRun& run : layout.glyphRuns()) {
            for (quint32 glyph : run.glyphIndexes()) {
                // Glyph 0 is a font's "missing" box: no installed font had the character.
                EXPECT_NE(glyph, 0u)
                    << description.name << " drawn in " << run.rawFont().familyName().toStdString();
            }
        }
    }
}

TEST_F(WindowLayoutTest, ControlsThatMustNotShowAreCovered) {
    // childAt() returns the innermost visible widget at the point, which may lie inside a control.
    // Climbing to the direct child of the client area gives the control's own name, and a point
    // that hits nothing counts as background.
    auto controlAt = [this](QPoint point) {
        QWidget* hit = form.client()->childAt(point);
        while (hit != nullptr && hit->parentWidget() != form.client()) {
            hit = hit->parentWidget();
        }
        return hit ? hit->objectName().toStdString() : std::string("(background)");
    };
    for (int slot = 1; slot <= 13; ++slot) {
        const QWidget* label = control("Label" + std::to_string(slot));
        EXPECT_EQ(controlAt(label->geometry().center()), "StringGrid1") << slot;
    }
    // The hidden holders overlap the instructions and the display's left strip; neither shows.
    EXPECT_EQ(controlAt(control("Label15")->geometry().center()), "Label15");
    // The display starts at x 211, so x 215 is just inside its left edge and x 60 is well to the
    // left of it.
    EXPECT_EQ(controlAt({215, 400}), "ImageV");
    EXPECT_EQ(controlAt({60, 400}), "(background)");
}

TEST_F(WindowLayoutTest, StatusLabelKeepsLeftAndTopWhileFittingNewTexts) {
    QWidget* status = control("Label14");
    // Taken before the run ends, because the new caption resizes the label.
    const int readyWidth = status->width();
    finishRun();
    ASSERT_EQ(caption("Label14"), QStringLiteral("１試行終わり"));
    // 914 is the display's top 51 plus its height 857 plus a gap of 6.
    EXPECT_EQ(status->pos(), QPoint(211, 914));
    EXPECT_EQ(status->size(), status->sizeHint());
    EXPECT_GT(status->width(), readyWidth);
}

TEST_F(WindowLayoutTest, ScrollBarsAppearOnlyWhenTheWindowIsSmallerThanItsControls) {
    auto* scroller = form.findChild<QScrollArea*>();
    ASSERT_NE(scroller, nullptr);
    EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(scroller->verticalScrollBar()->isVisible());

    form.resize(800, 600);
    // The scroll bars' visibility and range are settled while events are handled, so they are read
    // only afterwards.
    QApplication::processEvents();
    EXPECT_TRUE(scroller->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(scroller->verticalScrollBar()->isVisible());
    scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->maximum());
    QApplication::processEvents();
    // Scrolled to the bottom: the lowest control, the notice under the grid, is in view.
    QWidget* notice = control("Label17");
    const QRect inView(QPoint(0, 0), scroller->viewport()->size());
    EXPECT_TRUE(
        inView.contains(QRect(notice->mapTo(scroller->viewport(), QPoint(0, 0)), notice->size())));
    EXPECT_EQ(notice->pos(), QPoint(570, 992)) << "scrolling moves the client, not the controls";

    form.resize(1600, 1200);
    QApplication::processEvents();
    EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(scroller->verticalScrollBar()->isVisible());
    EXPECT_EQ(control("BitBtn1")->geometry(), QRect(1168, 951, 75, 35)) << "nothing is anchored";
}

TEST_F(WindowLayoutTest, HoldersCarryTheBuiltInImagesAndTheDisplaySharesThemWithoutCopying) {
    for (const ControlDescription& description : kControls) {
        if (description.stimulusLevel == kNoPicture) {
            continue;
        }
        const QImage& picture = image(form, description.name).picture();
        // Equal addresses prove that the image wraps the embedded bytes. constBits() is used
        // because bits() could detach the image and make the very copy this test rules out.
        EXPECT_EQ(picture.constBits(), stimuli::embeddedPixels(description.stimulusLevel))
            << description.name;
        EXPECT_EQ(picture.size(), QSize(857, 857));
        EXPECT_EQ(picture.format(), QImage::Format_RGB888);
    }

    forms::TImage& display = image(form, "ImageV");
    EXPECT_EQ(display.picture().constBits(), stimuli::embeddedPixels(100));
    type('y');
    // order() counts levels from 1 and kLevels is indexed from 0, hence the subtraction.
    const std::string shown =
        "Image" + std::string(experiment::kLevels[static_cast<std::size_t>(order(1) - 1)].label);
    EXPECT_EQ(display.picture().constBits(), image(form, shown).picture().constBits());
    // Painting must not make a copy of its own either.
    (void)display.grab();
    EXPECT_EQ(display.picture().constBits(), image(form, shown).picture().constBits());
    EXPECT_EQ(image(form, shown).picture().constBits(),
              stimuli::embeddedPixels(experiment::kLevels[order(1) - 1].stimulusLevel));
}

// At a display scale other than 1 the stimulus keeps its own device pixels, so its box shrinks
// (or grows) to them and whatever reaches below it follows, at the distance it has at scale 1.
TEST_F(WindowLayoutTest, LayoutAtOtherScalesGivesTheDisplayThePicturesOwnSize) {
    struct Case {
        qreal ratio;
        int box; // layout pixels the 857 device pixels take, rounded up
    };
    // Each box is 857 divided by the ratio, rounded up: 857 / 1.5 = 571.3 gives 572, and 857 /
    // 0.75 = 1142.7 gives 1143.
    const Case cases[] = {{1.0, 857}, {1.25, 686}, {1.5, 572},
                          {2.0, 429}, {3.0, 286},  {0.75, 1143}};
    const QRect display(211, 51, 857, 857);
    for (const auto& [ratio, box] : cases) {
        SCOPED_TRACE(ratio);
        // The shift is how far the lower controls move up: 285 at ratio 1.5, and -286 at 0.75,
        // where they move down. Positions are checked against the description each time, so
        // repeated calls must not add their shifts together.
        const int shift = form.layOutForScale(ratio);
        EXPECT_EQ(shift, 857 - box);
        EXPECT_EQ(control("ImageV")->geometry(), QRect(211, 51, box, box));
        for (const ControlDescription& description : kControls) {
            if (description.name == "ImageV") {
                continue;
            }
            // QRect::bottom() is one less than top plus height, so the limit is 908. The control's
            // lower edge decides, not its top: BitBtn1 ends at 951 + 35 = 986 and moves, to y 666
            // at ratio 1.5.
            const bool below = description.top + description.height > display.bottom() + 1;
            EXPECT_EQ(control(description.name)->pos(),
                      QPoint(description.left, description.top - (below ? shift : 0)))
                << description.name;
        }
        // The status label keeps its 6 pixels under the picture; the holders stay where they were.
        EXPECT_EQ(control("Label14")->y(), 51 + box + 6);
        EXPECT_EQ(control("Image00")->pos(), QPoint(119, 563));
        // The area to scroll over follows: the notice under the grid is the lowest control.
        EXPECT_EQ(form.client()->minimumHeight(), control("Label17")->geometry().bottom() + 1);
    }
    // Going back to scale 1 must restore the original geometry exactly, with no rounding left over
    // from the scales before.
    form.layOutForScale(1.0);
    EXPECT_EQ(control("BitBtn1")->geometry(), QRect(1168, 951, 75, 35));
}

// Run also with QT_SCALE_FACTOR set (see CMakeLists.txt): at every device pixel ratio the
// display's top-left 857 x 857 device pixels are the stored image's.
TEST_F(WindowLayoutTest, DisplayDrawsTheStoredPixelsOneToOneAtEveryScale) {
    forms::TImage& display = image(form, "ImageV");
    // Both images are brought to 32 bits a pixel, so that a scan line can be read as QRgb and
    // whole pixels compared.
    const QImage stored = display.picture().convertToFormat(QImage::Format_RGB32);
    const QImage drawn = display.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The grab may be larger than the picture, since the box is rounded up: 572 layout pixels at
    // 1.5 are 858 device pixels. A smaller one must stop the test here, before the loops read past
    // its end.
    ASSERT_GE(drawn.width(), 857);
    ASSERT_GE(drawn.height(), 857);
    // Mismatches are counted and reported once, as a check per pixel could print over 700,000
    // failures.
    int differing = 0;
    for (int y = 0; y < 857; ++y) {
        const auto* want = reinterpret_cast<const QRgb*>(stored.constScanLine(y));
        const auto* got = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        for (int x = 0; x < 857; ++x) {
            differing += want[x] != got[x] ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0) << "at device pixel ratio " << display.devicePixelRatioF();
}

} // namespace
} // namespace tintmeter::app
