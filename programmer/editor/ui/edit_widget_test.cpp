/*
 * Tests that drive TzqEditWidget through the Qt events a user would cause and then check the model
 * through Editor(). The events are QTest clicks and keys, plus wheel, mouse, key, input-method and
 * drag events built by hand and sent to the widget or its viewport. Each test builds its own
 * widgets with MakeEditor or directly, so no widget state carries over from one test to the next.
 * The clipboard tests share the system clipboard and set it themselves before they paste.
 * DragEditor swaps the system drag loop for direct delivery of the drag events, so the drag cases
 * run without an event loop.
 */
#include "programmer/editor/ui/edit_widget.h"
#include "programmer/editor/ui/widget_fixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdio>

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
        // Below the 32767 cap the range ends at lines + 19, one less than the 20 visible rows, so
        // the last line can scroll to the top: 100 lines give 119.
        EXPECT_EQ(info.max, c.lines > 32767 ? 32767 : c.lines + 19);
        EXPECT_EQ(bar->minimum(), info.min);
        // The bar's maximum is the last top position, so one page less than the model's range end
        // plus one: 119 - 20 + 1 = 100 for 100 lines.
        EXPECT_EQ(bar->maximum(), info.max - info.page + 1);
        EXPECT_EQ(bar->pageStep(), info.page);
        // For 40000 lines the thumb range is scaled, and 40019 is 40000 + 19, the unscaled range
        // end.
        bar->setSliderPosition(c.thumb);
        bar->triggerAction(QAbstractSlider::SliderMove);
        EXPECT_EQ(w->Editor().TopLine(), c.top);
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        // The page step moves the view only; the caret stays where SetText left it.
        EXPECT_EQ(w->Editor().CaretLine(), 1) << "scrolling does not move the caret";
    }
}

TEST(EditWidget, ScrollHintOnlyWithItsOption)
{
    for (bool hint : {false, true}) {
        auto w = MakeEditor();
        w->SetText(Lines(300));
        // The hint case keeps the default options, so the test relies on zqeoShowScrollHint being
        // part of kDefaultEditorOptions.
        w->Editor().SetOptions(hint ? kDefaultEditorOptions : TzqEditorOptions(kDefaultEditorOptions & ~zqeoShowScrollHint));
        QScrollBar* bar = w->verticalScrollBar();
        bar->setSliderPosition(120);
        bar->triggerAction(QAbstractSlider::SliderMove);
        EXPECT_EQ(w->Editor().TopLine(), 120);
        // The hint is found by its object name; when the option is off it may not exist at all,
        // hence the null check.
        auto* shown = w->findChild<QLabel*>("ScrollHint");
        EXPECT_EQ(shown && shown->isVisible(), hint);
        if (hint && shown) {
            EXPECT_EQ(shown->text(), "TopLine: 120");
            // 10 pixels below the top and 4 from the right edge of the text area.
            const QPoint topRight = w->viewport()->mapToGlobal(QPoint(w->viewport()->width(), 10));
            // QRect::topRight() lies one pixel inside the right edge, so the +1 gives the edge
            // itself, compared in global coordinates.
            EXPECT_EQ(shown->geometry().topRight() + QPoint(1, 0), topRight - QPoint(4, 0));
            EXPECT_LE(shown->width(), 200);
            // Pressing and then releasing the thumb ends the drag, and the release hides the hint.
            bar->setSliderDown(true);
            bar->setSliderDown(false);   // released: the hint goes
            EXPECT_FALSE(shown->isVisible());
        }
    }
}

TEST(EditWidget, PageKeysAndBarStayInStep)
{
    auto w = MakeEditor();
    // 65536 lines push the bar past the 32767 cap, so the bar's value is scaled.
    w->SetText(Lines(65536));
    w->setFocus();
    QTest::keyClick(w.get(), Qt::Key_PageDown);
    QTest::keyClick(w.get(), Qt::Key_PageDown);
    // Each PageDown moves the caret one page of 20 lines here: 1 to 21 to 41.
    EXPECT_EQ(w->Editor().CaretLine(), 41);
    // Even with the scaled range, the bar's value stays equal to the model's scroll position.
    EXPECT_EQ(w->verticalScrollBar()->value(), w->Editor().VertScrollInfo().pos);
}

TEST(EditWidget, WheelAddsUpFineStepsAndCtrlScrollsHalfPages)
{
    // 21 visible rows, so half a page rounds down to 10 lines.
    auto w = MakeEditor(13, 60, 21);
    w->SetText(Lines(500));
    w->Editor().SetTopLine(200);
    auto wheel = [&](int delta, Qt::KeyboardModifiers mods) {
        // Only the angle delta is set; a negative value scrolls down and 120 is one notch.
        QWheelEvent ev(QPointF(10, 10), w->mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
                       mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w->viewport(), &ev);
    };
    const int lines = QApplication::wheelScrollLines();
    wheel(-40, Qt::NoModifier);
    wheel(-40, Qt::NoModifier);
    // Two steps of 40 add up to 80 units, short of a 120-unit notch, so the view has not moved
    // yet.
    EXPECT_EQ(w->Editor().TopLine(), 200) << "two thirds of a notch scroll nothing";
    wheel(-40, Qt::NoModifier);
    // The third step completes the notch and scrolls QApplication::wheelScrollLines() lines.
    EXPECT_EQ(w->Editor().TopLine(), 200 + lines);
    w->Editor().SetOptions(w->Editor().Options() | zqeoHalfPageScroll);
    wheel(120, Qt::ControlModifier);
    // Ctrl with zqeoHalfPageScroll scrolls half of 21 rows, 10 lines, upward for a positive delta.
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
    // The shortcuts below only reach the window's actions while the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&win));
    editor->SetText("abc\r\ndef");
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);  // bound to select all
    // The editor's own Ctrl+A binding takes the key before the window shortcut with the same
    // sequence.
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(editor->Editor().SelectedText(), "abc\r\ndef");
    QTest::keyClick(editor, Qt::Key_Q, Qt::ControlModifier);  // no binding: the window's
    EXPECT_EQ(unboundFired, 1);
    QTest::keyClicks(editor, "xy");
    // The typed characters replace the whole selection, and Text() ends the last line with CR LF.
    EXPECT_EQ(editor->Text(), "xy\r\n");
}

// The block caret of an overwrite-mode editor over a cell, as painted.
QRect BlockCaretOver(const TzqEditWidget& w, int col, int line)
{
    // The block caret spans the full cell width but leaves one pixel free at the top and bottom.
    const QRect cell = test::CellRect(w, col, line);
    return QRect(cell.left(), cell.top() + 1, cell.width(), cell.height() - 2);
}

TEST(EditWidget, CaretStaysWithItsCharacterWhileTheViewScrolls)
{
    auto w = MakeEditor(13, 60, 20);
    std::string text;
    for (int i = 0; i < 64; ++i) {
        char line[40];
        std::snprintf(line, sizeof line, "%04X: %04X %04X\r\n", i * 8, 0xBB, 0x1000 + i);
        text += line;
    }
    w->SetText(text);
    // Overwrite mode, so the caret is a block over a cell and a typed character replaces that
    // cell.
    w->Editor().SetInsertMode(false);
    w->setFocus();
    QApplication::setActiveWindow(w.get());
    const int col = 9, line = 8;  // the third digit of word 0 of line 0038
    auto expectCaretOnItsCell = [&](const char* step) {
        const TzqCustomEdit& e = w->Editor();
        ASSERT_EQ(e.CaretPoint(), (EditPoint{col, line})) << step;
        // The caret counts as shown only while its line lies between TopLine and TopLine +
        // VisibleRows - 1; otherwise it must be hidden, not drawn at a stale place.
        if (line >= e.TopLine() && line < e.TopLine() + e.VisibleRows()) {
            EXPECT_TRUE(w->CaretShown()) << step;
            EXPECT_EQ(w->CaretRect(), BlockCaretOver(*w, col, line)) << step << ", top line " << e.TopLine();
        } else {
            EXPECT_FALSE(w->CaretShown()) << step << ": the caret's line is out of view";
        }
    };
    QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*w, col, line));
    expectCaretOnItsCell("click");
    const int lines = QApplication::wheelScrollLines();
    QWheelEvent notch(QPointF(10, 10), w->mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w->viewport(), &notch);
    ASSERT_EQ(w->Editor().TopLine(), 1 + lines);
    expectCaretOnItsCell("wheel");
    QScrollBar* bar = w->verticalScrollBar();
    bar->setSliderPosition(30);
    bar->triggerAction(QAbstractSlider::SliderMove);
    ASSERT_EQ(w->Editor().TopLine(), 30);
    expectCaretOnItsCell("thumb drag");
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    expectCaretOnItsCell("bar page up");
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    expectCaretOnItsCell("bar top");
    bar->setSliderPosition(5);
    bar->triggerAction(QAbstractSlider::SliderMove);
    expectCaretOnItsCell("thumb to line 5");
    // Page keys move the caret with the view and back.
    QTest::keyClick(w.get(), Qt::Key_PageDown);
    QTest::keyClick(w.get(), Qt::Key_PageUp);
    expectCaretOnItsCell("page keys");
    QApplication::sendEvent(w->viewport(), &notch);
    expectCaretOnItsCell("second wheel notch");
    // A typed digit lands in the clicked word, and the caret steps on to the next cell.
    QTest::keyClick(w.get(), Qt::Key_5);
    // Lines() is zero-based; the 5 overwrote the first B at column 9, turning "00BB" into "005B".
    EXPECT_EQ(w->Editor().Lines()[size_t(line - 1)], "0038: 005B 1007");
    EXPECT_EQ(w->Editor().CaretPoint(), (EditPoint{col + 1, line}));
    EXPECT_EQ(w->CaretRect(), BlockCaretOver(*w, col + 1, line));
}

// A key press as the platform delivers it, with its native codes.
void SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods, quint32 scan, quint32 vk, const QString& text)
{
    // The 0 is the native modifier state; press and release carry the same codes, as the platform
    // would send them.
    QKeyEvent press(QEvent::KeyPress, key, mods, scan, vk, 0, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, scan, vk, 0, text);
    QApplication::sendEvent(w, &release);
}

TEST(EditWidget, CtrlShiftDigitSetsItsBookmarkOnUsAndGermanLayouts)
{
    struct Case {
        const char* layout;
        int key;
        quint32 scan, vk;
        const char* text;
        int marker;
    } cases[] = {
        {"US", Qt::Key_NumberSign, 12, 0x23, "#", 3},
        {"US", Qt::Key_ParenRight, 19, 0x29, ")", 0},
        {"DE", Qt::Key_section, 12, 0xA7, "\u00A7", 3},
        {"DE", Qt::Key_Slash, 16, 0x2F, "/", 7},
    };
    for (const auto& c : cases) {
        auto w = MakeEditor();
        w->SetText(Lines(30));
        w->setFocus();
        w->Editor().SetCaretPoint({2, 5});
        SendKey(w.get(), c.key, Qt::ControlModifier | Qt::ShiftModifier, c.scan, c.vk, QString::fromUtf8(c.text));
        const auto& mark = w->Editor().Mark(c.marker);
        ASSERT_TRUE(mark) << c.layout << " " << c.text;
        EXPECT_EQ(mark->Line, 5);
        // Ctrl+Shift+digit only sets the bookmark; the symbol text of the event is not inserted.
        EXPECT_EQ(w->Text(), Lines(30)) << "the shifted symbol is not typed";
        w->Editor().SetCaretPoint({1, 9});
        // Ctrl+digit goes back to the bookmark (the key arrives unshifted).
        SendKey(w.get(), Qt::Key_0 + c.marker, Qt::ControlModifier, c.scan, 0x30 + quint32(c.marker), {});
        EXPECT_EQ(w->Editor().CaretLine(), 5) << c.layout << " " << c.text;
    }
}

TEST(EditWidget, ControlCharactersReachTheCharacterHandler)
{
    auto w = MakeEditor();
    w->SetText(Lines(3));
    // With the hex-view bindings, Esc, Ctrl+V, Backspace and Enter are not commands, so their
    // control characters go to OnKeyPress.
    w->Editor().Keystrokes().LoadHexViewBindings();
    std::vector<int> typed;
    // Records each character that reaches the handler and clears it.
    w->Editor().OnKeyPress = [&](char& key) {
        typed.push_back(uchar(key));
        key = 0;
    };
    w->setFocus();
    SendKey(w.get(), Qt::Key_Escape, Qt::NoModifier, 9, 0xFF1B, QStringLiteral("\x1b"));
    SendKey(w.get(), Qt::Key_V, Qt::ControlModifier, 55, 0x76, QStringLiteral("\x16"));
    SendKey(w.get(), Qt::Key_Backspace, Qt::NoModifier, 22, 0xFF08, QStringLiteral("\x08"));
    SendKey(w.get(), Qt::Key_Return, Qt::NoModifier, 36, 0xFF0D, QStringLiteral("\r"));
    // Ctrl+3 arrives with Esc as its text, but only Esc itself may yield 27, so this key adds
    // nothing.
    SendKey(w.get(), Qt::Key_3, Qt::ControlModifier, 12, 0x33, QStringLiteral("\x1b"));  // no Esc from Ctrl+3
    SendKey(w.get(), Qt::Key_Up, Qt::NoModifier, 111, 0xFF52, {});                     // a binding, no character
    SendKey(w.get(), Qt::Key_A, Qt::NoModifier, 38, 0x61, QStringLiteral("a"));
    EXPECT_EQ(typed, (std::vector<int>{27, 22, 8, 13, 'a'}));
    // The full bindings keep Backspace and Enter as commands.
    typed.clear();
    w->Editor().Keystrokes().LoadDefaultBindings();
    SendKey(w.get(), Qt::Key_Backspace, Qt::NoModifier, 22, 0xFF08, QStringLiteral("\x08"));
    SendKey(w.get(), Qt::Key_Escape, Qt::NoModifier, 9, 0xFF1B, QStringLiteral("\x1b"));
    // Under the default bindings Backspace runs its command and never reaches the handler, while
    // Esc still does.
    EXPECT_EQ(typed, (std::vector<int>{27}));
}

TEST(EditWidget, ClicksInEachHalfOfACellAndShiftClick)
{
    auto w = MakeEditor();
    w->SetText("0123456789\r\nabcdefghij\r\nklmnop");
    // The last argument of CellPoint picks the right half of the cell when true.
    QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*w, 4, 2, false));
    EXPECT_EQ(w->Editor().CaretPoint(), (EditPoint{4, 2})) << "left half: before the character";
    QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*w, 4, 2, true));
    EXPECT_EQ(w->Editor().CaretPoint(), (EditPoint{5, 2})) << "right half: after it";
    QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::ShiftModifier, CellPoint(*w, 3, 3, false));
    // Shift-click extends from the caret at (5, 2), before 'e', to before column 3 of "klmnop",
    // before 'm'.
    EXPECT_EQ(w->Editor().SelectedText(), "efghij\r\nkl");
    QTest::mouseClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*w, 2, 1, false));
    // A plain click drops the selection.
    EXPECT_FALSE(w->Editor().HasSelection());
}

TEST(EditWidget, DoubleClickSelectsTheWord)
{
    auto w = MakeEditor();
    w->SetText("one two three");
    QSignalSpy spy(w.get(), &TzqEditWidget::doubleClicked);
    // Column 6 of "one two three" is the 'w' inside "two".
    QTest::mouseDClick(w->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(*w, 6, 1));
    EXPECT_EQ(w->Editor().SelectedText(), "two");
    EXPECT_EQ(spy.count(), 1);
}

}  // namespace
}  // namespace brennik

namespace brennik {
namespace {

using test::CellPoint;
using test::MakeEditor;

void Press(TzqEditWidget& w, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // A left-button press at viewport point p, with its global position mapped from the viewport.
    QMouseEvent ev(QEvent::MouseButtonPress, p, w.viewport()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, mods);
    QApplication::sendEvent(w.viewport(), &ev);
}

void Move(TzqEditWidget& w, QPoint p)
{
    // A move with no button changing but the left button held, as during a drag-select.
    QMouseEvent ev(QEvent::MouseMove, p, w.viewport()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.viewport(), &ev);
}

void Release(TzqEditWidget& w, QPoint p)
{
    // A release of the left button, leaving no button held.
    QMouseEvent ev(QEvent::MouseButtonRelease, p, w.viewport()->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(w.viewport(), &ev);
}

TEST(EditWidget, DragSelectScrollsByTimerTicks)
{
    auto w = MakeEditor(13, 60, 20);
    w->SetText(Lines(200));
    // The anchor of the drag-select is (2, 5).
    Press(*w, CellPoint(*w, 2, 5));
    const int h = w->viewport()->height();
    // Moving 5 pixels below the viewport while the button is held starts the auto-scroll timer.
    Move(*w, QPoint(20, h + 5));  // just below: one line a round
    ASSERT_TRUE(w->AutoScrolling());
    // The rounds are run by hand, so the timer's interval does not matter.
    for (int i = 0; i < 3; ++i)
        w->AutoScrollTick();
    EXPECT_EQ(w->Editor().TopLine(), 4);
    // The selection head follows to the last visible row: 4 + 20 - 1.
    EXPECT_EQ(w->Editor().SelectionHead().line, 4 + 20 - 1);
    Move(*w, QPoint(w->viewport()->width() + 60, h + 50));  // far below: a page a round; never sideways here
    w->AutoScrollTick();
    // Far below, a round scrolls a full page: 4 + 20 = 24.
    EXPECT_EQ(w->Editor().TopLine(), 24);
    // The point is also right of the viewport, yet the view does not scroll sideways.
    EXPECT_EQ(w->Editor().ScrollColumn(), 1);
    Move(*w, CellPoint(*w, 3, 33));  // back inside: the rounds end
    // Once the pointer is inside the viewport again, the timer stops.
    EXPECT_FALSE(w->AutoScrolling());
    EXPECT_EQ(w->Editor().SelectionHead(), (EditPoint{3, 33}));
    Release(*w, CellPoint(*w, 3, 33));
    EXPECT_EQ(w->Editor().SelectionAnchor(), (EditPoint{2, 5}));
}

TEST(EditWidget, ThreeDroppedFilesRaiseOneEvent)
{
    auto w = MakeEditor();
    w->Editor().SetOptions(w->Editor().Options() | zqeoDropFiles);
    QSignalSpy spy(w.get(), &TzqEditWidget::filesDropped);
    // A name of over 2000 characters must come through whole in the signal.
    const QString longName = "/tmp/" + QString(2000, QLatin1Char('n')) + ".hex";
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/tmp/a.hex"), QUrl::fromLocalFile("/tmp/b c.bin"), QUrl::fromLocalFile(longName)});
    QDragEnterEvent enter(QPoint(30, 30), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(30, 30), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->viewport(), &drop);
    ASSERT_EQ(spy.count(), 1);
    // Argument 1 of filesDropped is the list of names and argument 0 is the drop point.
    const QStringList files = spy.at(0).at(1).toStringList();
    EXPECT_EQ(files, (QStringList{"/tmp/a.hex", "/tmp/b c.bin", longName}));
    EXPECT_EQ(spy.at(0).at(0).toPoint(), QPoint(30, 30));
    // Without the option files are refused.
    w->Editor().SetOptions(w->Editor().Options() & TzqEditorOptions(~zqeoDropFiles));
    QDragEnterEvent again(QPoint(30, 30), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->viewport(), &again);
    EXPECT_FALSE(again.isAccepted());
}

TEST(EditWidget, ClipboardRoundTripBetweenTwoEditorsInEveryMode)
{
    struct Case {
        TzqSelectionMode mode;
        EditPoint anchor, head;
        const char* pasted;
    } cases[] = {
        {TzqSelectionMode::smNormal, {2, 1}, {3, 2}, "Xne\r\ntwY\r\n"},
        {TzqSelectionMode::smColumn, {2, 1}, {4, 3}, "XneY\r\n wo\r\n hr\r\n"},
        {TzqSelectionMode::smLine, {2, 1}, {1, 2}, "one\r\ntwo\r\nXY\r\n"},
    };
    for (const auto& c : cases) {
        auto a = MakeEditor();
        auto b = MakeEditor();
        a->SetText("one\r\ntwo\r\nthree");
        a->Editor().SetSelectionMode(c.mode);
        a->Editor().SetSelectionAnchor(c.anchor);
        a->Editor().SetSelectionHead(c.head);
        a->setFocus();
        // Ctrl+C in the first editor puts the selection on the system clipboard, and the second
        // editor reads it from there.
        QTest::keyClick(a.get(), Qt::Key_C, Qt::ControlModifier);
        b->SetText("XY");
        b->Editor().SetCaretPoint({2, 1});
        b->setFocus();
        QTest::keyClick(b.get(), Qt::Key_V, Qt::ControlModifier);
        // Normal mode pastes "ne\r\ntw" at the caret. Column mode pastes its 2-wide block down
        // from column 2 and pads the new lines with a space. Line mode inserts whole lines above
        // the caret's line.
        EXPECT_EQ(b->Text(), c.pasted) << int(c.mode);
    }
}

TEST(EditWidget, ClipboardTextIsTheWesternCodePageTheViewShowsBothWays)
{
    // Out: the bytes 80h-9Fh are the characters the view draws for them, not
    // C1 control characters.
    auto a = MakeEditor();
    a->SetText("\x80\x91\x92\x93\x94\x95\x96\x97 \xE9\x7F\x81");
    a->Editor().SelectAll();
    a->setFocus();
    QTest::keyClick(a.get(), Qt::Key_C, Qt::ControlModifier);
    // 7Fh stays a control character, and 81h, which the code page leaves undefined, becomes
    // U+0081.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "€‘’“”•–— é\x7F\u0081");
    // In: text from another program comes back as those bytes; a character
    // the code page lacks is a "?".
    QApplication::clipboard()->setText(QString::fromUtf8("€‘’“”•–— é\u0081 Ω"));
    auto b = MakeEditor();
    b->setFocus();
    QTest::keyClick(b.get(), Qt::Key_V, Qt::ControlModifier);
    // Omega is not in the code page and becomes "?"; the pasted text gains the final CR LF.
    EXPECT_EQ(b->Text(), "\x80\x91\x92\x93\x94\x95\x96\x97 \xE9\x81 ?\r\n");
}

TEST(EditWidget, MalformedBlockFromOutsidePastesThePlainText)
{
    // An empty block, a block with an unknown leading byte, and a block that is too short.
    for (QByteArray block : {QByteArray(), QByteArray("\x07whatever"), QByteArray("\x03" "abc")}) {
        auto* mime = new QMimeData;
        mime->setData(kControlBlockMimeType, block);
        mime->setText("plain");
        // The clipboard takes ownership of the new QMimeData.
        QApplication::clipboard()->setMimeData(mime);
        auto w = MakeEditor();
        w->SetText("ab");
        w->Editor().SetCaretPoint({2, 1});
        // Pastes straight through the model, without focus or a key binding.
        w->Editor().PasteFromClipboard();
        EXPECT_EQ(w->Text(), "aplainb\r\n") << block.toHex().toStdString();
    }
}

TEST(EditWidget, InputMethodCommitInsertsOnceAndTypingGoesOn)
{
    auto w = MakeEditor();
    w->SetText("ab");
    w->Editor().SetCaretPoint({2, 1});
    w->setFocus();
    QInputMethodEvent ev(QString(), {});
    ev.setCommitString(QString::fromLatin1("\xE4x"));
    // The commit string is inserted once at the caret, between 'a' and 'b'.
    QApplication::sendEvent(w.get(), &ev);
    QTest::keyClicks(w.get(), "z");
    EXPECT_EQ(w->Text(), "a\xE4xzb\r\n");
    // One Undo takes back only the typed 'z', so it is not merged with the commit into one step.
    w->Editor().Undo();
    EXPECT_EQ(w->Text(), "a\xE4xb\r\n");
}

TEST(EditWidget, CaretShapeFollowsTheModeAndShowsWithFocusOnly)
{
    auto w = MakeEditor();
    w->SetText("abcdef");
    w->setFocus();
    QApplication::setActiveWindow(w.get());
    w->Editor().SetCaretPoint({3, 1});
    const TzqCustomEdit& e = w->Editor();
    // The insert caret is a 2-pixel bar starting one pixel left of column 3's cell, and 1 pixel
    // shorter at the top and bottom than the line.
    EXPECT_EQ(w->CaretRect(), QRect(2 * e.CharWidth() + e.TextOffset() - 1, 1, 2, e.LineHeight() - 2));
    w->Editor().SetInsertMode(false);
    w->Editor().RefreshCaret();
    // The block caret covers the whole width of the cell.
    EXPECT_EQ(w->CaretRect(), QRect(2 * e.CharWidth() + e.TextOffset(), 1, e.CharWidth(), e.LineHeight() - 2));
    EXPECT_EQ(w->CaretShown(), w->hasFocus());
}

}  // namespace
}  // namespace brennik

namespace brennik {
namespace {

using test::CellPoint;

// An editor whose drag is delivered at once to a target editor at a point,
// as the system's drag would deliver it, without its event loop.
class DragEditor : public TzqEditWidget {
public:
    // The widget the drag is delivered to; it can be this editor itself.
    TzqEditWidget* target = nullptr;
    // The drop point, in the target's viewport pixels.
    QPoint dropAt;
    // Modifiers for every drag event; Ctrl asks for a copy.
    Qt::KeyboardModifiers mods = Qt::NoModifier;

protected:
    Qt::DropAction ExecDrag(QMimeData* data) override
    {
        // Takes the drag data and frees it when ExecDrag returns, on the early return too.
        std::unique_ptr<QMimeData> owned(data);
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(dropAt, actions, data, Qt::LeftButton, mods);
        QApplication::sendEvent(target->viewport(), &enter);
        // A target that refuses the enter, such as a read-only editor, gets no move or drop.
        if (!enter.isAccepted())
            return Qt::IgnoreAction;
        QDragMoveEvent move(dropAt, actions, data, Qt::LeftButton, mods);
        QApplication::sendEvent(target->viewport(), &move);
        QDropEvent drop(QPointF(dropAt), actions, data, Qt::LeftButton, mods);
        QApplication::sendEvent(target->viewport(), &drop);
        // The source learns from this result whether it must remove the dragged text.
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }
};

// otherEditor drops into the second editor, copy holds Ctrl, and readOnlyTarget sets that editor
// read-only; source and target are the texts expected afterwards.
struct DragCase {
    bool otherEditor, copy, readOnlyTarget;
    const char* source;
    const char* target;
};

void DragTwo(DragEditor& a, TzqEditWidget& b, const DragCase& c)
{
    a.resize(400, 200);
    b.resize(400, 200);
    a.show();
    b.show();
    a.SetText("one two three");
    b.SetText("XY");
    b.Editor().SetReadOnly(c.readOnlyTarget);
    a.Editor().SetSelectionAnchor({5, 1});
    a.Editor().SetSelectionHead({8, 1});  // "two"
    a.target = c.otherEditor ? &b : &a;
    // Column 14 lies just past the 13 characters of "one two three", so a drop there appends.
    a.dropAt = c.otherEditor ? CellPoint(b, 2, 1) : CellPoint(a, 14, 1);
    a.mods = c.copy ? Qt::ControlModifier : Qt::NoModifier;
    // The press lands inside the selected "two", so moving far enough starts a drag instead of a
    // new selection.
    const QPoint press = CellPoint(a, 6, 1);
    Press(a, press);
    // One pixel past the drag distance starts the drag, and ExecDrag delivers it before this call
    // returns.
    Move(a, press + QPoint(QApplication::startDragDistance() + 1, 0));
    Release(a, a.dropAt);
}

TEST(EditWidget, DragAndDropInsideAndBetweenEditors)
{
    const DragCase cases[] = {
        {false, false, false, "one  threetwo\r\n", "XY\r\n"},
        {false, true, false, "one two threetwo\r\n", "XY\r\n"},
        {true, false, false, "one  three\r\n", "XtwoY\r\n"},
        {true, true, false, "one two three\r\n", "XtwoY\r\n"},
        {true, false, true, "one two three\r\n", "XY\r\n"},  // a read-only editor takes no drop
    };
    for (const auto& c : cases) {
        DragEditor a;
        TzqEditWidget b;
        DragTwo(a, b, c);
        EXPECT_EQ(a.Text(), c.source) << c.otherEditor << c.copy << c.readOnlyTarget;
        EXPECT_EQ(b.Text(), c.target) << c.otherEditor << c.copy << c.readOnlyTarget;
        // Only a drop inside one editor is checked for undo, since it both removes and inserts
        // text there.
        if (!c.otherEditor) {
            a.Editor().Undo();
            EXPECT_EQ(a.Text(), "one two three\r\n") << "one undo takes the drop back";
        }
    }
}

TEST(EditWidget, TabReachesTheEditorOnlyWithWantTabs)
{
    QWidget win;
    auto* editor = new TzqEditWidget(&win);
    auto* other = new TzqEditWidget(&win);
    other->move(0, 200);
    win.show();
    QApplication::setActiveWindow(&win);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&win));
    editor->SetText("ab");
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(editor->Text(), "ab\r\n");
    // Without WantTabs the editor lets Tab go, and focus moves on to the other editor.
    EXPECT_TRUE(other->hasFocus()) << "Tab moves the focus on";
    editor->Editor().SetWantTabs(true);
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_TRUE(editor->hasFocus());
    // With WantTabs the editor keeps focus and handles the Tab itself.
    EXPECT_NE(editor->Text(), "ab\r\n");
}

}  // namespace
}  // namespace brennik
