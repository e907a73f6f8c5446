#include "programmer/editor/ui/edit_widget.h"
#include "programmer/editor/ui/widget_fixture.h"

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QMainWindow>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace brennik {
namespace {

using test::CellPoint;
using test::MakeEditor;

std::string Lines(int n)
{
    std::string s;
    for (int i = 1; i <= n; ++i)
        s += "line " + std::to_string(i) + "\r\n";
    return s;
}

TEST(EditWidget, VerticalBarRangeAndThumbFollowTheModel)
{
    struct Case {
        int lines, thumb, top;
    } cases[] = {
        {100, 81, 81},
        {40000, 16384, 20010},  // scaled to 0..32767: 16384 * 40019 / 32767, rounded
    };
    for (const auto& c : cases) {
        auto w = MakeEditor(13, 60, 20);
        w->SetText(Lines(c.lines));
        ASSERT_EQ(w->Editor().VisibleRows(), 20);
        QScrollBar* bar = w->verticalScrollBar();
        const ScrollBarInfo info = w->Editor().VertScrollInfo();
        EXPECT_EQ(info.max, c.lines > 32767 ? 32767 : c.lines + 19);
        EXPECT_EQ(bar->minimum(), info.min);
        EXPECT_EQ(bar->maximum(), info.max - info.page + 1);
        EXPECT_EQ(bar->pageStep(), info.page);
        bar->setSliderPosition(c.thumb);
        bar->triggerAction(QAbstractSlider::SliderMove);
        EXPECT_EQ(w->Editor().TopLine(), c.top);
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        EXPECT_EQ(w->Editor().CaretLine(), 1) << "scrolling does not move the caret";
    }
}

TEST(EditWidget, PageKeysAndBarStayInStep)
{
    auto w = MakeEditor();
    w->SetText(Lines(65536));
    w->setFocus();
    QTest::keyClick(w.get(), Qt::Key_PageDown);
    QTest::keyClick(w.get(), Qt::Key_PageDown);
    EXPECT_EQ(w->Editor().CaretLine(), 41);
    EXPECT_EQ(w->verticalScrollBar()->value(), w->Editor().VertScrollInfo().pos);
}

TEST(EditWidget, WheelAddsUpFineStepsAndCtrlScrollsHalfPages)
{
    auto w = MakeEditor(13, 60, 21);
    w->SetText(Lines(500));
    w->Editor().SetTopLine(200);
    auto wheel = [&](int delta, Qt::KeyboardModifiers mods) {
        QWheelEvent ev(QPointF(10, 10), w->mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
                       mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w->viewport(), &ev);
    };
    const int lines = QApplication::wheelScrollLines();
    wheel(-40, Qt::NoModifier);
    wheel(-40, Qt::NoModifier);
    EXPECT_EQ(w->Editor().TopLine(), 200) << "two thirds of a notch scroll nothing";
    wheel(-40, Qt::NoModifier);
    EXPECT_EQ(w->Editor().TopLine(), 200 + lines);
    w->Editor().SetOptions(w->Editor().Options() | zqeoHalfPageScroll);
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(w->Editor().TopLine(), 200 + lines - 10);
}

TEST(EditWidget, BoundKeyIsNotStolenByAWindowShortcut)
{
    QMainWindow win;
    auto* editor = new TzqEditWidget(&win);
    win.setCentralWidget(editor);
    int fired = 0;
    auto* action = new QAction(&win);
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    QObject::connect(action, &QAction::triggered, [&] { ++fired; });
    win.addAction(action);
    auto* unbound = new QAction(&win);
    unbound->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    int unboundFired = 0;
    QObject::connect(unbound, &QAction::triggered, [&] { ++unboundFired; });
    win.addAction(unbound);
    win.show();
    QApplication::setActiveWindow(&win);
    editor->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&win));
    editor->SetText("abc\r\ndef");
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);  // bound to select all
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(editor->Editor().SelectedText(), "abc\r\ndef");
    QTest::keyClick(editor, Qt::Key_Q, Qt::ControlModifier);  // no binding: the window's
    EXPECT_EQ(unboundFired, 1);
    QTest::keyClicks(editor, "xy");
    EXPECT_EQ(editor->Text(), "xy\r\n");
}

TEST(EditWidget, ClicksInEachHalfOfACellAndShiftClick)
{
    auto w = MakeEditor();
    w->SetText("0123456789\r\nabcdefghij\r\nklmnop");
    QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*w, 4, 2, false));
    EXPECT_EQ(w->Editor().CaretPoint(), (EditPoint{4, 2})) << "left half: before the character";
    QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*w, 4, 2, true));
    EXPECT_EQ(w->Editor().CaretPoint(), (EditPoint{5, 2})) << "right half: after it";
    QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::ShiftModifier, CellPoint(*w, 3, 3, false));
    EXPECT_EQ(w->Editor().SelectedText(), "efghij\r\nkl");
    QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*w, 2, 1, false));
    EXPECT_FALSE(w->Editor().HasSelection());
}

TEST(EditWidget, DoubleClickSelectsTheWord)
{
    auto w = MakeEditor();
    w->SetText("one two three");
    QSignalSpy spy(w.get(), &TzqEditWidget::doubleClicked);
    QTest::mouseDClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*w, 6, 1));
    EXPECT_EQ(w->Editor().SelectedText(), "two");
    EXPECT_EQ(spy.count(), 1);
}

}  // namespace
}  // namespace brennik
