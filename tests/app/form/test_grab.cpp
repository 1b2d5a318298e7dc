// Grabbing a pendulum on the image with the left button and turning it like a
// knob: over ticks and Steps, with the animation stopped, on dense rows, and
// letting go by the button, by Escape, by a Reset.

#include "form/hand/handgrip.h"
#include "form/imageview.h"
#include "analysis/kinktracker.h"
#include "tests/app/form/recordingwindow.h"
#include "form/stepping/stepworker.h"
#include "form/chainform.h"
#include "picture/drawnrow.h"
#include "picture/rowview.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <atomic>
#include <cmath>
#include <numbers>
#include <semaphore>
#include <vector>

using namespace soliton;

namespace {

constexpr double Pi = std::numbers::pi;

const QColor Red(Qt::red);
const QColor Yellow(Qt::yellow);

// The row's angles, for the kink finder.
std::vector<long double> Angles(const Engine& chain)
{
    std::vector<long double> angles;
    for (std::int32_t i = 0; i < chain.Count(); ++i)
        angles.push_back(chain.Angle(i));
    return angles;
}

} // namespace

class TestGrab : public RecordingWindowTest {
    Q_OBJECT

    // A row of count pendulums, all at rest (the first driven at 0), built
    // by Reset; fitted to the image when fit.
    void RowAtRest(const char* count, bool fit)
    {
        Field("EditPocet")->setText(count);
        Field("EditAngular")->setText("0");
        if (fit)
            form->FitRow();
        form->Button1Click();
        QVERIFY(reports.empty());
    }

    // The animation switched on, with ticks run only by the test's calls of
    // Timer1Timer.
    void Running()
    {
        form->Button2Click();
        form->Timer1->setInterval(24 * 3600 * 1000);
        QVERIFY(form->Timer1->isActive());
    }

    // The point r px from pendulum i's pivot as drawn, in the direction of
    // the screen angle a: 0 straight down, pi / 2 to the right.
    QPointF Around(std::int32_t i, double a, double r) const
    {
        const DrawnRow& drawn = form->Image1->Drawn();
        return {drawn.PivotX(i) + r * std::sin(a), drawn.PivotY() + r * std::cos(a)};
    }

    void Mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, form->Image1->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(form->Image1, &event);
    }

    void Press(QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        Mouse(QEvent::MouseButtonPress, at, button, button);
    }

    void MoveTo(QPointF at, Qt::MouseButtons buttons = Qt::LeftButton)
    {
        Mouse(QEvent::MouseMove, at, Qt::NoButton, buttons);
    }

    void ReleaseAt(QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        Mouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }

    // Turns pendulum i once round with the pointer r px from its pivot: 40
    // ticks, before each of which the pointer moves on by three small moves,
    // then lets go.
    void CircleOnce(std::int32_t i, double r)
    {
        Press(Around(i, 0, r));
        QCOMPARE(form->Grip->Held()->Index, i);
        for (int t = 1; t <= 40; ++t) {
            for (int m = 1; m <= 3; ++m)
                MoveTo(Around(i, 2 * Pi * (3 * (t - 1) + m) / 120, r));
            form->Timer1Timer();
        }
        ReleaseAt(Around(i, 0, r));
        QVERIFY(!form->Grip->Held());
    }

    void Ticks(int count)
    {
        for (int t = 0; t < count; ++t)
            form->Timer1Timer();
    }

    Qt::CursorShape Cursor() const
    {
        return form->Image1->cursor().shape();
    }

    // The picture's colour at a point in the widget's coordinates, which
    // are the bitmap's pixels divided by the device pixel ratio.
    QColor Pixel(QPointF at) const
    {
        const QImage& picture = form->Image1->Picture();
        return picture.pixelColor((at * picture.devicePixelRatio()).toPoint());
    }

private slots:
    void init()
    {
        MakeWindow(Point);
    }

    void cleanup()
    {
        form.reset();
    }

    // Turning the first pendulum once round, slowly, twists the row as the
    // drive does: one kink, net charge +1, that runs down the row.
    void circlingTheFirstPendulumLeavesOneKink()
    {
        RowAtRest("80", false);
        Running();
        CircleOnce(0, 15);
        Ticks(20);
        const std::vector<KinkCrossing> crossings = FindKinks(Angles(form->Chain()));
        QCOMPARE(NetCharge(crossings), 1);
        QCOMPARE(crossings.back().Charge, 1);
        QVERIFY(crossings.back().Position > 10);
        QVERIFY(reports.empty());
    }

    // Turning a pendulum in the middle once round launches an antikink
    // towards the first pendulum and a kink towards the last.
    void circlingAnInteriorPendulumLaunchesAPair()
    {
        RowAtRest("160", true);
        Running();
        CircleOnce(80, 60);
        Ticks(5);
        const std::vector<KinkCrossing> early = FindKinks(Angles(form->Chain()));
        Ticks(10);
        const std::vector<KinkCrossing> late = FindKinks(Angles(form->Chain()));
        for (const auto* crossings : {&early, &late}) {
            QCOMPARE(crossings->size(), std::size_t{2});
            QCOMPARE(NetCharge(*crossings), 0);
            QCOMPARE((*crossings)[0].Charge, -1);
            QCOMPARE((*crossings)[1].Charge, 1);
        }
        QVERIFY(late[0].Position < early[0].Position - 3);
        QVERIFY(late[1].Position > early[1].Position + 3);
    }

    // Held while the animation runs, the pendulum is drawn at the pointer at
    // once, taken there by the next tick and kept there; let go, it carries
    // on at the angular velocity it had.
    void holdingKeepsThePointersAngleAndReleaseHandsOverTheVelocity()
    {
        RowAtRest("22", false);
        Running();
        const std::int32_t i = 10;
        Press(Around(i, 0, 50));
        MoveTo(Around(i, 0.6, 50));
        // Drawn at the pointer before any step: its disc is around the tip.
        const QPointF tip(form->Image1->Drawn().PivotX(i), 224 + std::cos(0.6) * 102);
        QCOMPARE(Pixel(tip + QPointF(1, -3)), Red);
        QCOMPARE(form->Chain().Angle(i), 0.0L);

        form->Timer1Timer();
        QVERIFY(std::abs(form->Chain().Angle(i) - 0.6L) < 1e-12L);
        // 0.6 rad over 300 steps of 0.1 ms.
        QVERIFY(std::abs(form->Chain().AngularVelocity(i) - 20) < 1e-9L);
        QVERIFY(form->Chain().Angle(i + 1) > 0);
        Ticks(3);
        QVERIFY(std::abs(form->Chain().Angle(i) - 0.6L) < 1e-12L);
        QCOMPARE(form->Chain().AngularVelocity(i), 0.0L);

        MoveTo(Around(i, 0.3, 50));
        form->Timer1Timer();
        const long double rate = form->Chain().AngularVelocity(i);
        QVERIFY(std::abs(rate + 10) < 1e-9L);
        ReleaseAt(Around(i, 0.3, 50));
        QCOMPARE(form->Chain().AngularVelocity(i), rate);
        form->Timer1Timer();
        // Free, it has gone on past the pointer's angle.
        QVERIFY(form->Chain().Angle(i) < 0.3L - 0.1L);
        QVERIFY(reports.empty());
    }

    // A press and a move while steps run on the worker leave the row alone
    // until the steps end. Then, with the animation stopped, the pendulum is
    // put at the pointer at once; while it runs, the next tick takes it there.
    void grabDuringStepsTakesEffectAtTheBoundary_data()
    {
        QTest::addColumn<bool>("running");
        QTest::newRow("during a tick") << true;
        QTest::newRow("during a Step") << false;
    }

    void grabDuringStepsTakesEffectAtTheBoundary()
    {
        QFETCH(bool, running);
        RowAtRest("22", false);
        if (running)
            Running();
        QSignalSpy edited(form.get(), &ChainForm::ChainEdited);
        const std::int32_t i = 12;
        std::binary_semaphore gate{0};
        std::atomic<bool> first{true};
        bool heldDuringSteps = false;
        long double angleDuringSteps = -1;
        long double velocityDuringSteps = -1;
        form->Worker->StepStarting = [&, pause = running ? 100 : 0](int step) {
            if (step != pause || !first.exchange(false))
                return;
            QMetaObject::invokeMethod(
                form.get(),
                [&] {
                    Press(Around(i, 0, 50));
                    MoveTo(Around(i, 0.5, 50));
                    heldDuringSteps = form->Grip->Held().has_value();
                    // The worker waits here, between two steps.
                    angleDuringSteps = form->Chain().Angle(i);
                    velocityDuringSteps = form->Chain().AngularVelocity(i);
                    gate.release();
                },
                Qt::QueuedConnection);
            gate.acquire();
        };
        if (running)
            form->Timer1Timer();
        else
            form->Button3Click();
        form->Worker->StepStarting = nullptr;

        QVERIFY(heldDuringSteps);
        QCOMPARE(angleDuringSteps, 0.0L);
        QCOMPARE(velocityDuringSteps, 0.0L);
        if (running) {
            // The tick under way ran its 300 steps without the hand.
            QCOMPARE(form->Chain().Angle(i), 0.0L);
            QCOMPARE(edited.count(), 0);
            form->Timer1Timer();
        } else {
            QCOMPARE(edited.count(), 1);
        }
        QVERIFY(std::abs(form->Chain().Angle(i) - 0.5L) < 1e-12L);
        ReleaseAt(Around(i, 0.5, 50));
        QVERIFY(reports.empty());
    }

    // Escape lets go at once, wherever the keyboard's focus was; the keys
    // reach the fields again afterwards.
    void escapeLetsGo()
    {
        RowAtRest("22", false);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QLineEdit* field = Field("EditMass");
        field->setFocus();
        const std::int32_t i = 4;
        Press(Around(i, 0, 50));
        QVERIFY(form->Grip->Held());
        QCOMPARE(QWidget::keyboardGrabber(), form->Image1);
        QCOMPARE(Cursor(), Qt::ClosedHandCursor);

        QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
        QVERIFY(!form->Grip->Held());
        QCOMPARE(QWidget::keyboardGrabber(), nullptr);
        // The pointer moves on: nothing follows it any more.
        MoveTo(Around(i, 1, 50));
        QCOMPARE(form->Chain().Angle(i), 0.0L);
        ReleaseAt(Around(i, 1, 50));
        QTest::keyClick(form->windowHandle(), Qt::Key_7);
        QCOMPARE(field->text(), QStringLiteral("0.547"));
        QVERIFY(reports.empty());
    }

    // With the animation stopped, a grab and each move put the pendulum at
    // the pointer's angle at rest and draw it with its readouts at once; the
    // rest of the row answers at the next Step.
    void grabWhileStoppedPlacesAtRest()
    {
        RowAtRest("22", false);
        QSignalSpy edited(form.get(), &ChainForm::ChainEdited);
        QSignalSpy advanced(form.get(), &ChainForm::ChainAdvanced);
        const std::int32_t i = 6;
        Press(Around(i, 0, 40));
        MoveTo(Around(i, Pi / 2, 40));
        QVERIFY(std::abs(form->Chain().Angle(i) - std::numbers::pi_v<long double> / 2) < 1e-15L);
        QCOMPARE(form->Chain().AngularVelocity(i), 0.0L);
        QCOMPARE(form->Chain().Angle(i + 1), 0.0L);
        QVERIFY(edited.count() >= 1);
        QCOMPARE(advanced.count(), 0);
        QCOMPARE(form->Chain().Time(), 0.0L);
        // Drawn with its disc on the axis, yellow as the front of the
        // disturbance, and the energy it took to lift it shown.
        QCOMPARE(form->Chain().Front(), i);
        QCOMPARE(Pixel(QPointF(form->Image1->Drawn().PivotX(i) + 1, 224 - 3)), Yellow);
        QCOMPARE(form->LabelPotentialEnergy->text(), QStringLiteral("Potential Energy : 0.9006 J"));

        const long double placed = form->Chain().Angle(i);
        form->Button3Click();
        QCOMPARE(form->Chain().Angle(i), placed);
        QCOMPARE(form->Chain().AngularVelocity(i), 0.0L);
        QVERIFY(form->Chain().AngularVelocity(i + 1) > 0);
        QVERIFY(form->Chain().AngularVelocity(i - 1) > 0);
        ReleaseAt(Around(i, Pi / 2, 40));
        QVERIFY(reports.empty());
    }

    // The pointer may circle more than once while the steps of a tick run:
    // every turn counts, and the next tick takes the pendulum round them all.
    void turnsMadeDuringStepsAddUp()
    {
        RowAtRest("22", false);
        Running();
        const std::int32_t i = 7;
        Press(Around(i, 0, 50));
        std::binary_semaphore gate{0};
        std::atomic<bool> first{true};
        form->Worker->StepStarting = [&](int step) {
            if (step != 100 || !first.exchange(false))
                return;
            QMetaObject::invokeMethod(
                form.get(),
                [&] {
                    for (int m = 1; m <= 26; ++m)
                        MoveTo(Around(i, m * Pi / 6, 50));
                    gate.release();
                },
                Qt::QueuedConnection);
            gate.acquire();
        };
        form->Timer1Timer();
        form->Worker->StepStarting = nullptr;
        const long double turned = 13 * std::numbers::pi_v<long double> / 3;
        QVERIFY(std::abs(form->Grip->Held()->Angle - turned) < 1e-12L);
        form->Timer1Timer();
        QVERIFY(std::abs(form->Chain().Angle(i) - turned) < 1e-12L);
        ReleaseAt(Around(i, 26 * Pi / 6, 50));
        QVERIFY(reports.empty());
    }

    // Stopping the animation while a pendulum is held, on its way to the
    // pointer, puts it there at rest at once, as a move would.
    void stoppingWhileHoldingPlacesAtRest()
    {
        RowAtRest("22", false);
        Running();
        const std::int32_t i = 9;
        Press(Around(i, 0, 50));
        MoveTo(Around(i, -0.8, 50));
        QCOMPARE(form->Chain().Angle(i), 0.0L);
        QSignalSpy edited(form.get(), &ChainForm::ChainEdited);
        form->Button2Click();
        QVERIFY(!form->Timer1->isActive());
        QCOMPARE(edited.count(), 1);
        QVERIFY(std::abs(form->Chain().Angle(i) + 0.8L) < 1e-12L);
        QCOMPARE(form->Chain().AngularVelocity(i), 0.0L);
        form->Button3Click();
        QCOMPARE(form->Chain().AngularVelocity(i), 0.0L);
        ReleaseAt(Around(i, -0.8, 50));
        QVERIFY(reports.empty());
    }

    // A press that meets no arm or disc grabs nothing and changes nothing; the
    // cursor shows an open hand only where a press would take a pendulum.
    void pressOffEveryPendulumTakesNone_data()
    {
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<bool>("takes");

        // Pendulums 14.1 px apart from column 20, the axis at 224, the tips at 326.
        QTest::newRow("on an arm") << QPointF(20 + 14.1 * 5, 280) << true;
        QTest::newRow("on a disc beside the tip") << QPointF(20 + 14.1 * 5 + 5, 329) << true;
        QTest::newRow("between two arms") << QPointF(20 + 14.1 * 5.5, 280) << false;
        QTest::newRow("above the axis") << QPointF(20 + 14.1 * 5, 150) << false;
        QTest::newRow("below the tips") << QPointF(20 + 14.1 * 5, 340) << false;
        QTest::newRow("beyond the last pendulum") << QPointF(20 + 14.1 * 25, 280) << false;
    }

    void pressOffEveryPendulumTakesNone()
    {
        QFETCH(QPointF, at);
        QFETCH(bool, takes);
        RowAtRest("22", false);
        QSignalSpy edited(form.get(), &ChainForm::ChainEdited);
        MoveTo(at, Qt::NoButton);
        QCOMPARE(Cursor(), takes ? Qt::OpenHandCursor : Qt::ArrowCursor);
        Press(at);
        QCOMPARE(bool(form->Grip->Held()), takes);
        if (takes)
            QCOMPARE(form->Grip->Held()->Index, 5);
        QCOMPARE(edited.count(), takes ? 1 : 0);
        ReleaseAt(at);
        QVERIFY(!form->Grip->Held());
        QCOMPARE(Cursor(), takes ? Qt::OpenHandCursor : Qt::ArrowCursor);
        for (std::int32_t k = 0; k < 22; ++k)
            QCOMPARE(form->Chain().AngularVelocity(k), 0.0L);
    }

    // Where the pendulums stand closer than a pixel, a press takes the one
    // whose tip is nearest; zoomed in, the same pendulum is found at its
    // own place.
    void denseRowTakesTheNearestTip()
    {
        RowAtRest("2000", true);
        Engine& chain = form->Chain();
        for (std::int32_t k = 0; k < chain.Count(); ++k)
            chain.SetPendulum(k, 0.003L * k, 0);
        form->FitRow();
        const DrawnRow& drawn = form->Image1->Drawn();
        QVERIFY(std::abs(drawn.Step) < 1);
        for (const std::int32_t k : {3, 700, 1234, 1999}) {
            const QPointF tip(drawn.PivotX(k), 224 + std::cos(0.003 * k) * drawn.TipScale);
            Press(tip);
            QVERIFY(form->Grip->Held());
            QCOMPARE(form->Grip->Held()->Index, k);
            ReleaseAt(tip);
        }

        // Zoomed in eight notches about pendulum 1234, which the press on its
        // tip above the axis turned straight up, it stands apart.
        const double x = drawn.PivotX(1234);
        QWheelEvent wheel(QPointF(x, 100), form->Image1->mapToGlobal(QPointF(x, 100)), QPoint(), QPoint(0, 8 * 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(form->Image1, &wheel);
        QVERIFY(std::abs(drawn.Step) > 2);
        Press(Around(1234, Pi, 30));
        QVERIFY(form->Grip->Held());
        QCOMPARE(form->Grip->Held()->Index, 1234);
        ReleaseAt(Around(1234, Pi, 30));
        QVERIFY(reports.empty());
    }

    // The right button pans even when pressed on a pendulum.
    void rightButtonStillPans()
    {
        RowAtRest("22", false);
        const QPointF on(20 + 14.1 * 5, 280);
        Press(on, Qt::RightButton);
        MoveTo(on + QPointF(100, 0), Qt::RightButton);
        ReleaseAt(on + QPointF(100, 0), Qt::RightButton);
        QVERIFY(!form->Grip->Held());
        QCOMPARE(form->Image1->View().GetMode(), RowView::Mode::Free);
        QCOMPARE(form->Image1->View().Mapping().OriginX, 120.0);
        QCOMPARE(form->Chain().Angle(5), 0.0L);
    }

    // A Reset lets go of the pendulum of the old row; closing the window
    // while one is held, with the animation running, is safe.
    void resetAndCloseLetGo()
    {
        RowAtRest("22", false);
        Running();
        Press(Around(8, 0, 50));
        MoveTo(Around(8, 1, 50));
        form->Button1Click();
        QVERIFY(!form->Grip->Held());
        QCOMPARE(QWidget::keyboardGrabber(), nullptr);
        QCOMPARE(form->Image1->Held().has_value(), false);
        MoveTo(Around(8, 2, 50));
        Ticks(2);
        QCOMPARE(form->Chain().Angle(8), 0.0L);

        Press(Around(8, 0, 50));
        MoveTo(Around(8, 1, 50));
        form->Timer1Timer();
        form->close();
        form.reset();
        QCOMPARE(QWidget::keyboardGrabber(), nullptr);
    }
};

QTEST_MAIN(TestGrab)
#include "test_grab.moc"
