#include "tests/app/mainwindow/desktopfixture.h"
#include "mainwindow/menus.h"
#include "views/presentationview.h"
#include "form/hand/handgrip.h"
#include "form/imageview.h"
#include "picture/drawnrow.h"
#include "play/kinkinsert.h"

#include <cmath>

#include <QAction>
#include <QImage>
#include <QMouseEvent>
#include <QTimer>

using namespace soliton;

class TestPresentation : public DesktopTest {
    Q_OBJECT

    PresentationView* View() const
    {
        return window->findChild<PresentationView*>();
    }

private slots:
    void initTestCase()
    {
        PrepareApplication();
    }

    void init()
    {
        MakeWindow(Point);
        ShowActive();
        window->Actions.Reset->trigger();
    }

    // F11 shows the view full screen and leaves the main window as it was;
    // Escape closes it and the menu's check follows.
    void opensAndClosesLeavingTheMainWindow()
    {
        const QRect form = window->Form->geometry();
        const QRect image = window->Form->Image1->geometry();
        QTest::keyClick(window.get(), Qt::Key_F11);
        PresentationView* view = View();
        QVERIFY(view);
        QVERIFY(view->isVisible());
        QVERIFY(view->isFullScreen());
        QVERIFY(window->Actions.Presentation->isChecked());
        QCOMPARE(window->Form->geometry(), form);
        QCOMPARE(window->Form->Image1->geometry(), image);
        QTest::keyClick(view, Qt::Key_Escape);
        QVERIFY(!view->isVisible());
        QVERIFY(!window->Actions.Presentation->isChecked());
        window->Actions.Presentation->trigger();
        QVERIFY(view->isVisible());
        window->Actions.Presentation->trigger();
        QVERIFY(!view->isVisible());
    }

    // The view's tracker takes the row every 300 steps within a tick: at
    // 10 x, whose one tick is 1 s of simulated time, a kink placed on a ring
    // has its speed shown after the first tick.
    void showsTheKinkSpeedAt10x()
    {
        window->Actions.Presentation->trigger();
        PresentationView* view = View();
        QVERIFY(view);
        Field("EditPocet")->setText(QStringLiteral("100"));
        window->ChooseEnds(RingEnds);
        window->Actions.Reset->trigger();
        window->Form->EditRow([](Engine& engine) { InsertKink(engine, {Twist::Kink, 1.0L, 1.0L}); });
        window->Actions.Speeds[4]->trigger();
        QVERIFY(!view->Reading().Speed);
        window->Actions.StepTick->trigger();
        QVERIFY(window->Form->Chain().Time() > 0.9L);
        QVERIFY(view->Reading().Speed);
        QVERIFY(std::abs(*view->Reading().Speed - 1.0) < 0.2);
        QVERIFY(reports.isEmpty());
    }

    // The main window's keys work in the view.
    void takesTheMainWindowsKeys()
    {
        window->Actions.Presentation->trigger();
        PresentationView* view = View();
        QApplication::setActiveWindow(view);
        QVERIFY(QTest::qWaitForWindowActive(view));
        QTest::keyClick(view, Qt::Key_F6, Qt::ShiftModifier);
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join(u'\n')));
        QVERIFY(window->Form->Chain().Time() > 0.029L);
        QTest::keyClick(view, Qt::Key_F5);
        QVERIFY(window->Form->Timer1->isActive());
        QTest::keyClick(view, Qt::Key_F5);
        QVERIFY(!window->Form->Timer1->isActive());
    }

    // Escape first lets go of the pendulum the hand holds, then leaves.
    void escapeLetsGoFirst()
    {
        window->Actions.Presentation->trigger();
        PresentationView* view = View();
        const DrawnRow& drawn = window->Form->Image1->Drawn();
        const QPointF at(drawn.PivotX(5), drawn.PivotY() + 40);
        QMouseEvent press(QEvent::MouseButtonPress, at, window->Form->Image1->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window->Form->Image1, &press);
        QVERIFY(window->Form->Grip->Held());
        QTest::keyClick(view, Qt::Key_Escape);
        QVERIFY(!window->Form->Grip->Held());
        QVERIFY(view->isVisible());
        QTest::keyClick(view, Qt::Key_Escape);
        QVERIFY(!view->isVisible());
    }

    // The row fills the view at a projector's size and at four times as many
    // pixels: every tip within it, the front pendulum's disk yellow where it
    // stands, the scale proportional to the size.
    void fillsTheScreen_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1920 x 1080") << QSize(1920, 1080);
        QTest::newRow("3840 x 2160") << QSize(3840, 2160);
    }

    void fillsTheScreen()
    {
        QFETCH(QSize, size);
        for (int tick = 0; tick < 40; ++tick)
            window->Form->Timer1Timer();
        window->Actions.Presentation->trigger();
        PresentationView* view = View();
        view->showNormal();
        view->resize(size);
        const QImage picture = view->grab().toImage();
        QCOMPARE(picture.size(), size * view->devicePixelRatioF());
        const std::int32_t n = window->Form->Chain().Count();
        for (const std::int32_t i : {0, n - 1}) {
            const QPointF tip = view->TipAt(i);
            QVERIFY(tip.x() > 0 && tip.x() < size.width() && tip.y() > 0 && tip.y() < size.height());
        }
        // The height bounds the default row: its arms take 30 % of it.
        QCOMPARE(view->PixelsPerMetre(), size.height() * 0.3 / 0.34);
        const QPointF front = view->TipAt(window->Form->Chain().Front());
        const QColor seen = picture.pixelColor(front.toPoint() + QPoint(2, 2));
        QVERIFY2(seen.red() > 220 && seen.green() > 220 && seen.blue() < 60, qPrintable(seen.name()));
    }
};

QTEST_MAIN(TestPresentation)
#include "test_presentation.moc"
