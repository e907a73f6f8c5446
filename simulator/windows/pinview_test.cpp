#include "simulator/windows/pinview.h"

#include "simulator/engine/hexloader.h"
#include "simulator/windows/pinclick.h"
#include "simulator/windows/simwindows.h"
#include "simulator/windows/typing_test_support.h"
#include "simulator/windows/windowstest_support.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QWheelEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <memory>

namespace lurvex::test {
namespace {

class PinViewTest : public WindowsTest {
protected:
    void TearDown() override
    {
        windows.reset();  // stores positions while the settings double stands
        WindowsTest::TearDown();
    }
    PinViewWindow& openview(int model)
    {
        setmodel(model);
        windows->menuperipheraldevices();
        PinViewWindow* v = windows->pinview();
        EXPECT_NE(v, nullptr);
        return *v;
    }
    static std::string level(PinViewWindow& v, int port, int bit) { return v.levellabel(port, bit)->text().toStdString(); }
    std::unique_ptr<SimWindows> windows = std::make_unique<SimWindows>(sim, [] { return std::string(); });
};

// Where a part of the slider (handle, arrows) is drawn at its value.
QRect sliderpart(QScrollBar* bar, QStyle::SubControl sc)
{
    QStyleOptionSlider o;
    o.initFrom(bar);
    o.orientation = Qt::Vertical;
    o.minimum = bar->minimum();
    o.maximum = bar->maximum();
    o.sliderPosition = o.sliderValue = bar->value();
    o.pageStep = bar->pageStep();
    o.singleStep = bar->singleStep();
    o.upsideDown = bar->invertedAppearance();
    o.subControls = QStyle::SC_All;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, sc, bar);
}

// Each model opens the view of its package with its caption and flag.
TEST_F(PinViewTest, OpensTheViewOfTheModel)
{
    struct Case {
        int model;
        Window flag;
        int pins;
    };
    for (Case c : {Case{1, Window::Pins18F8x, 18}, Case{4, Window::Pins28F87x, 28}, Case{5, Window::Pins40F87x, 40},
                   Case{7, Window::Pins18F62x, 18}}) {
        PinViewWindow& v = openview(c.model);
        SCOPED_TRACE(c.model);
        EXPECT_TRUE(sim.isopen(c.flag));
        EXPECT_EQ(v.layout().pins, c.pins);
        EXPECT_EQ(v.windowTitle().toStdString(), pinviewcaption(c.model));
        EXPECT_EQ(v.panel() != nullptr, c.model != 1);
        v.close();
        EXPECT_FALSE(sim.isopen(c.flag));
        EXPECT_EQ(windows->pinview(), nullptr);
    }
}

// After reset the 16F877's port A and E are analog inputs: A buttons with
// their values; port B inputs have T buttons.  A T click shows at once.
TEST_F(PinViewTest, ButtonsFollowTheChip)
{
    PinViewWindow& v = openview(5);
    EXPECT_TRUE(v.abutton(0)->isVisible());
    EXPECT_FALSE(v.tbutton(0, 0)->isVisible());
    EXPECT_EQ(level(v, 0, 0), "0");
    EXPECT_TRUE(v.tbutton(1, 0)->isVisible());
    EXPECT_EQ(level(v, 1, 0), "OFF");
    EXPECT_EQ(v.levellabel(1, 0)->objectName(), "rb0out");
    EXPECT_EQ(v.tbutton(1, 0)->objectName(), "rb0in");
    QTest::mouseClick(v.tbutton(1, 0), Qt::LeftButton);
    EXPECT_EQ(level(v, 1, 0), "ON");
    EXPECT_EQ(sim.pininput[1], 1);
    // Port B as outputs: the buttons go, the labels follow the latch.
    sim.regfile[reg::trisa + 1] = 0x00;
    sim.regfile[reg::porta + 1] = 0x80;
    v.refreshpic();
    EXPECT_FALSE(v.tbutton(1, 7)->isVisible());
    EXPECT_EQ(level(v, 1, 7), "ON");
    EXPECT_EQ(level(v, 1, 0), "OFF");
}

// The space bar on a T button toggles its pin and leaves the focus there,
// so that the next space toggles it back; the view stays open.
TEST_F(PinViewTest, SpaceOnATButtonTogglesAndKeepsTheFocus)
{
    PinViewWindow& v = openview(1);
    ASSERT_TRUE(clickwindow(v));
    ASSERT_EQ(QApplication::focusWidget(), v.closebutton());
    // Shift+Tab from Close reaches a T button.
    int bit = -1;
    for (int i = 0; i < 40 && bit < 0; ++i) {
        presskey(Qt::Key_Backtab, Qt::ShiftModifier);
        for (int b = 0; b < 8; ++b)
            if (QApplication::focusWidget() == v.tbutton(1, b)) bit = b;
    }
    ASSERT_GE(bit, 0);
    QPushButton* t = v.tbutton(1, bit);
    for (int expected : {1, 0, 1}) {
        presskey(Qt::Key_Space);
        EXPECT_EQ((sim.pininput[1] >> bit) & 1, expected);
        EXPECT_EQ(level(v, 1, bit), expected ? "ON" : "OFF");
        EXPECT_EQ(QApplication::focusWidget(), t);
        EXPECT_TRUE(sim.isopen(Window::Pins18F8x));
    }
    // A click leaves the focus on the button it pressed, too.
    QTest::mouseClick(v.tbutton(1, 0), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), v.tbutton(1, 0));
    v.close();
}

// The level labels take the colour of each new state, and only that: on
// green, off grey, an analog input white, back and forth over refreshes.
TEST_F(PinViewTest, LevelColoursFollowEveryChange)
{
    PinViewWindow& v = openview(5);
    auto colour = [&](int port, int bit) {
        const QLabel* l = v.levellabel(port, bit);
        return l->autoFillBackground() ? l->palette().color(QPalette::Window) : QColor();
    };
    const QColor on(128, 255, 128), off(128, 128, 128), white(255, 255, 255);
    EXPECT_EQ(colour(0, 0), white);  // RA0: AN0 after reset
    EXPECT_EQ(colour(1, 0), off);
    for (const QColor& c : {on, off, on}) {
        QTest::mouseClick(v.tbutton(1, 0), Qt::LeftButton);
        EXPECT_EQ(colour(1, 0), c);
        v.refreshpic();
        EXPECT_EQ(colour(1, 0), c);
    }
    // Port B as outputs following the latch; RA0 stays analog.
    sim.regfile[reg::trisa + 1] = 0x00;
    for (int latch : {0x80, 0x01, 0x80}) {
        sim.regfile[reg::porta + 1] = latch;
        v.refreshpic();
        EXPECT_EQ(colour(1, 7), latch & 0x80 ? on : off);
        EXPECT_EQ(colour(1, 0), latch & 0x01 ? on : off);
        EXPECT_EQ(colour(0, 0), white);
    }
}

// The panel: Accept stores the slider's position, the top stores the
// largest value and the bottom 0; a second A button drops the first
// channel's unsaved position.
TEST_F(PinViewTest, AnalogPanelStoresOnAccept)
{
    struct Case {
        int model;
        int top;
        const char* toptext;
    };
    for (Case c : {Case{5, 1023, "1023"}, Case{2, 1023, "1023"}, Case{6, 500, "5.00V"}}) {
        SCOPED_TRACE(c.model);
        PinViewWindow& v = openview(c.model);
        QTest::mouseClick(v.abutton(1), Qt::LeftButton);
        EXPECT_TRUE(v.panel()->isVisible());
        EXPECT_EQ(sim.analogchannel, 2);
        EXPECT_EQ(v.channellabel()->text(), "AN1");
        v.slider()->triggerAction(QAbstractSlider::SliderToMaximum);
        EXPECT_EQ(v.valuelabel()->text().toStdString(), c.toptext);
        EXPECT_EQ(sim.analogvalue[1], 0);  // nothing stored while it moves
        QTest::mouseClick(v.acceptbutton(), Qt::LeftButton);
        EXPECT_EQ(sim.analogvalue[1], c.top);
        EXPECT_FALSE(v.panel()->isVisible());
        EXPECT_EQ(sim.analogchannel, 0);
        EXPECT_EQ(level(v, 0, 1), c.toptext);

        QTest::mouseClick(v.abutton(1), Qt::LeftButton);
        EXPECT_EQ(v.slider()->value(), c.top);  // opens at the stored value
        v.slider()->setValue(c.top / 2);
        QTest::mouseClick(v.abutton(0), Qt::LeftButton);
        EXPECT_EQ(v.channellabel()->text(), "AN0");
        EXPECT_EQ(v.slider()->value(), 0);
        EXPECT_EQ(sim.analogvalue[1], c.top);
        v.slider()->triggerAction(QAbstractSlider::SliderToMinimum);
        QTest::mouseClick(v.acceptbutton(), Qt::LeftButton);
        EXPECT_EQ(sim.analogvalue[0], 0);
        EXPECT_EQ(sim.analogvalue[1], c.top);
        v.close();
    }
}

// The slider's top end is its largest value; the page step per view.
TEST_F(PinViewTest, SliderRangeAndSteps)
{
    PinViewWindow& v = openview(5);
    EXPECT_EQ(v.slider()->maximum(), 1023);
    EXPECT_EQ(v.slider()->pageStep(), 100);
    EXPECT_TRUE(v.slider()->invertedAppearance());
    // The handle sits at the bottom for 0 and at the top for 1023.
    auto handle = [&](int value) {
        v.slider()->setValue(value);
        return sliderpart(v.slider(), QStyle::SC_ScrollBarSlider);
    };
    EXPECT_GT(handle(0).center().y(), v.slider()->height() / 2);
    EXPECT_LT(handle(1023).center().y(), v.slider()->height() / 2);
    v.close();
    PinViewWindow& w = openview(7);
    EXPECT_EQ(w.slider()->maximum(), 500);
    EXPECT_EQ(w.slider()->pageStep(), 50);
}

// Every control of the slider moves the value the way it points, the top
// being the largest value: the arrows, a click on the track above or below
// the handle, the wheel and the keys, each from the middle of the range.
TEST_F(PinViewTest, SliderControlsMoveTheWayTheyPoint)
{
    enum Input { TopArrow, BottomArrow, TrackAbove, TrackBelow, WheelUp, WheelDown, KeyUp, KeyDown, PageUp, PageDown };
    struct Case {
        Input input;
        int steps;  // signed change in single steps (wheel: notches), or in pages when `page`
        bool page;
    } cases[] = {{TopArrow, 1, false},   {BottomArrow, -1, false}, {TrackAbove, 1, true},  {TrackBelow, -1, true},
                 {WheelUp, 1, false},    {WheelDown, -1, false},   {KeyUp, 1, false},      {KeyDown, -1, false},
                 {PageUp, 1, true},      {PageDown, -1, true}};
    for (int model : {7, 5}) {  // the 16F628 (A on RA0/AN0) and the 16F877
        PinViewWindow& v = openview(model);
        QTest::mouseClick(v.abutton(0), Qt::LeftButton);
        QScrollBar* bar = v.slider();
        ASSERT_TRUE(bar->isVisible());
        auto rect = [bar](QStyle::SubControl sc) { return sliderpart(bar, sc); };
        auto wheel = [bar](int delta) {
            const QPointF at(bar->width() / 2.0, bar->height() / 2.0);
            QWheelEvent e(at, bar->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            QApplication::sendEvent(bar, &e);
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "model " << model << ", input " << c.input);
            const int middle = bar->maximum() / 2;
            bar->setValue(middle);
            const QRect handle = rect(QStyle::SC_ScrollBarSlider);
            switch (c.input) {
            case TopArrow: QTest::mouseClick(bar, Qt::LeftButton, {}, rect(QStyle::SC_ScrollBarSubLine).center()); break;
            case BottomArrow: QTest::mouseClick(bar, Qt::LeftButton, {}, rect(QStyle::SC_ScrollBarAddLine).center()); break;
            case TrackAbove:
                QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(handle.center().x(), handle.top() - 3));
                break;
            case TrackBelow:
                QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(handle.center().x(), handle.bottom() + 3));
                break;
            case WheelUp: wheel(120); break;
            case WheelDown: wheel(-120); break;
            case KeyUp: QTest::keyClick(bar, Qt::Key_Up); break;
            case KeyDown: QTest::keyClick(bar, Qt::Key_Down); break;
            case PageUp: QTest::keyClick(bar, Qt::Key_PageUp); break;
            case PageDown: QTest::keyClick(bar, Qt::Key_PageDown); break;
            }
            const bool wheeled = c.input == WheelUp || c.input == WheelDown;
            const int step = c.page ? bar->pageStep() : bar->singleStep() * (wheeled ? QApplication::wheelScrollLines() : 1);
            EXPECT_EQ(bar->value(), middle + c.steps * step);
            // The value label follows the slider.
            EXPECT_EQ(v.valuelabel()->text().toStdString(),
                      model == 7 ? voltstring(bar->value()) : std::to_string(bar->value()));
        }
        // The handle rises with the value.
        bar->setValue(0);
        const int bottom = rect(QStyle::SC_ScrollBarSlider).center().y();
        bar->setValue(bar->maximum());
        EXPECT_LT(rect(QStyle::SC_ScrollBarSlider).center().y(), bottom);
        v.close();
    }
}

// The slider takes the keyboard focus from Tab and Shift+Tab and from a
// click, and then moves by the keys the user presses in the window.
TEST_F(PinViewTest, SliderTakesTheFocusAndMovesByKeys)
{
    auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key, modifiers);
    };
    for (int model : {7, 5}) {
        SCOPED_TRACE(model);
        PinViewWindow& v = openview(model);
        QApplication::setActiveWindow(&v);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
        QTest::mouseClick(v.abutton(0), Qt::LeftButton);
        QScrollBar* bar = v.slider();
        ASSERT_EQ(QApplication::focusWidget(), v.acceptbutton());
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), bar);
        const int page = bar->pageStep();
        struct Step {
            Qt::Key key;
            int change;
        } steps[] = {{Qt::Key_PageUp, page}, {Qt::Key_Up, 1}, {Qt::Key_Up, 1}, {Qt::Key_Down, -1}, {Qt::Key_PageUp, page},
                     {Qt::Key_PageDown, -page}};
        int expected = bar->value();
        for (const Step& s : steps) {
            press(s.key);
            expected += s.change;
            EXPECT_EQ(bar->value(), expected) << s.key;
        }
        EXPECT_EQ(v.valuelabel()->text().toStdString(), model == 7 ? voltstring(expected) : std::to_string(expected));
        // Tab leads on to Accept; the space bar presses it and stores the value.
        press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), v.acceptbutton());
        press(Qt::Key_Space);
        EXPECT_EQ(sim.analogvalue[0], expected);

        // A click on the slider's handle gives it the focus as well.
        QTest::mouseClick(v.abutton(0), Qt::LeftButton);
        QTest::mouseClick(bar, Qt::LeftButton, {}, sliderpart(bar, QStyle::SC_ScrollBarSlider).center());
        ASSERT_EQ(QApplication::focusWidget(), bar);
        EXPECT_EQ(bar->value(), expected);
        press(Qt::Key_Down);
        EXPECT_EQ(bar->value(), expected - 1);
        v.close();
    }
}

// rb0int on the 16F84, its RB0 driven through the view's T button between
// instructions: each rising edge is counted on PORTA.
TEST_F(PinViewTest, Rb0intDrivenThroughTheTButton)
{
    PinViewWindow& v = openview(1);
    ASSERT_TRUE(sim.loadprogram(examplefolder() + "rb0int.hex").ok());
    sim.clean();
    sim.simrunning = true;
    for (int i = 0; i < 200; ++i) sim.executestep();
    std::vector<int> counts;
    for (int click = 0; click < 5; ++click) {
        QTest::mouseClick(v.tbutton(1, 0), Qt::LeftButton);
        for (int i = 0; i < 200; ++i) sim.executestep();
        counts.push_back(sim.regfile[reg::porta] & 0x1F);
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 2, 2, 3}));
    v.refreshpic();
    EXPECT_EQ(level(v, 0, 0), "ON");
    EXPECT_EQ(level(v, 0, 1), "ON");
}

// The analog panel, open over the chip body, leaves every pin's name
// label whole on both sides; the slider and Accept show which of them has
// the keyboard focus, however it came there (the click on A, Shift+Tab,
// Tab).
TEST_F(PinViewTest, OpenPanelLeavesNamesWholeAndShowsTheFocus)
{
    for (int model : {2, 5, 7}) {
        SCOPED_TRACE(model);
        PinViewWindow& v = openview(model);
        ASSERT_TRUE(clickwindow(v));
        QTest::mouseClick(v.abutton(0), Qt::LeftButton);
        ASSERT_TRUE(v.panel()->isVisible());
        QStringList pinnames;
        for (const PinRow& r : v.layout().rows) pinnames << QString::fromUtf8(r.name.data(), static_cast<int>(r.name.size()));
        int names = 0;
        for (QLabel* l : v.findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (!pinnames.contains(l->text())) continue;
            ++names;
            // Every point of the label, its inner edge too, shows the label.
            const QRect g = l->geometry();
            for (QPoint p : {g.topLeft(), g.topRight(), g.bottomLeft(), g.bottomRight(), g.center()})
                EXPECT_EQ(v.childAt(p), l) << l->text().toStdString();
        }
        EXPECT_EQ(names, v.layout().pins);

        QPushButton* accept = v.acceptbutton();
        QScrollBar* bar = v.slider();
        ASSERT_EQ(QApplication::focusWidget(), accept);
        const QImage acceptfocused = accept->grab().toImage();
        presskey(Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), bar);
        const QImage barfocused = bar->grab().toImage();
        EXPECT_NE(accept->grab().toImage(), acceptfocused);
        presskey(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), accept);
        EXPECT_NE(bar->grab().toImage(), barfocused);
        v.close();
    }
}

}  // namespace
}  // namespace lurvex::test
