#include "tests/app/form/windowrow.h"
#include "form/drawchain.h"
#include "model/fpfault.h"
#include "model/front.h"
#include "form/imageview.h"
#include "text/parameters.h"
#include "tests/app/form/recordingwindow.h"
#include "form/chainform.h"
#include "picture/rowview.h"

#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>
#include <numbers>

using namespace soliton;

namespace {

// What the user does to a fitted view of the row.
enum class Gesture { None, ZoomInAtStart, ZoomInAtEnd, ZoomOutTwiceAtMiddle, PanRightButton, PanMiddleButton, DragLeftButton };

const QColor Black(Qt::black);
const QColor White(Qt::white);
const QColor Yellow(Qt::yellow);

} // namespace

// The view of the row in the image: fitted, zoomed with the wheel about the
// pointer, panned by dragging, and how it follows a Reset; and the band a
// dense row is drawn as.
class TestRowView : public RecordingWindowTest {
    Q_OBJECT

    // A row of count pendulums at rest, with the default parameters.
    void Row(std::int32_t count)
    {
        ChainParams params = DefaultChainParams();
        params.Count = count;
        form->Chain().Init(params);
    }

    QColor Pixel(int x, int y) const
    {
        return form->Image1->Picture().pixelColor(x, y);
    }

    void Wheel(QPointF at, int delta)
    {
        QWheelEvent event(at, form->Image1->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(form->Image1, &event);
    }

    void Drag(Qt::MouseButton button, QPoint from, QPoint to)
    {
        QTest::mousePress(form->Image1, button, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), form->Image1->mapToGlobal(QPointF(to)), Qt::NoButton, button,
                         Qt::NoModifier);
        QApplication::sendEvent(form->Image1, &move);
        QTest::mouseRelease(form->Image1, button, Qt::NoModifier, to);
    }

    void Do(Gesture gesture)
    {
        switch (gesture) {
        case Gesture::None:
            break;
        case Gesture::ZoomInAtStart:
            Wheel({20, 100}, 120);
            break;
        case Gesture::ZoomInAtEnd:
            Wheel({880, 100}, 120);
            break;
        case Gesture::ZoomOutTwiceAtMiddle:
            Wheel({450, 100}, -240);
            break;
        case Gesture::PanRightButton:
            Drag(Qt::RightButton, {300, 100}, {400, 100});
            break;
        case Gesture::PanMiddleButton:
            Drag(Qt::MiddleButton, {300, 100}, {250, 130});
            break;
        case Gesture::DragLeftButton:
            Drag(Qt::LeftButton, {300, 100}, {400, 100});
            break;
        }
    }

private slots:
    void init()
    {
        MakeWindow(Point);
        form->resize(1063, 675);
    }

    void cleanup()
    {
        form.reset();
    }

    // Fitted, the first pendulum stands at column 20 and the last at column
    // 880; each gesture then moves both ends where its mapping says, and the
    // picture draws the pendulums there (the stroke of a pendulum at rest
    // crosses y = 275 half-way to its tip at 326 + the pan).
    void gesturesMapBothEnds_data()
    {
        QTest::addColumn<Gesture>("gesture");
        QTest::addColumn<double>("firstX");
        QTest::addColumn<double>("lastX");
        QTest::addColumn<int>("axisShift");
        QTest::addColumn<RowView::Mode>("mode");

        QTest::newRow("fitted") << Gesture::None << 20.0 << 880.0 << 0 << RowView::Mode::Fitted;
        QTest::newRow("zoom in at the first") << Gesture::ZoomInAtStart << 20.0 << 20 + 860 * 1.25 << 0
                                              << RowView::Mode::Free;
        QTest::newRow("zoom in at the last") << Gesture::ZoomInAtEnd << 880 - 860 * 1.25 << 880.0 << 0
                                             << RowView::Mode::Free;
        QTest::newRow("zoom out twice at the middle")
            << Gesture::ZoomOutTwiceAtMiddle << 450 - 430 / 1.5625 << 450 + 430 / 1.5625 << 0 << RowView::Mode::Free;
        QTest::newRow("pan with the right button") << Gesture::PanRightButton << 120.0 << 980.0 << 0
                                                   << RowView::Mode::Free;
        QTest::newRow("pan with the middle button") << Gesture::PanMiddleButton << -30.0 << 830.0 << 30
                                                    << RowView::Mode::Free;
        QTest::newRow("a left drag does not pan") << Gesture::DragLeftButton << 20.0 << 880.0 << 0
                                                  << RowView::Mode::Fitted;
    }

    void gesturesMapBothEnds()
    {
        QFETCH(Gesture, gesture);
        QFETCH(double, firstX);
        QFETCH(double, lastX);
        QFETCH(int, axisShift);
        QFETCH(RowView::Mode, mode);

        Row(50);
        form->FitRow();
        Do(gesture);

        const RowView& view = form->Image1->View();
        QCOMPARE(view.GetMode(), mode);
        const double length = 49 * 0.047;
        QVERIFY(std::abs(view.ColumnOf(0) - firstX) < 1e-9);
        QVERIFY(std::abs(view.ColumnOf(length) - lastX) < 1e-9);
        QVERIFY(std::abs(view.PositionAt(firstX)) < 1e-9);
        QVERIFY(std::abs(view.PositionAt(lastX) - length) < 1e-9);

        const int strokeY = 275 + axisShift;
        for (const double x : {firstX, lastX}) {
            const int column = int(std::lround(x));
            if (column < 0 || column >= 900)
                continue;
            QCOMPARE(Pixel(column, strokeY), Black);
            QCOMPARE(Pixel(column + 1, strokeY), White);
        }
        QVERIFY(reports.empty());
    }

    // A fitted view is fitted again to the row a Reset builds; the typed
    // scale follows the scale typed for it; a zoomed view keeps its mapping.
    void viewFollowsReset_data()
    {
        QTest::addColumn<bool>("zoomed");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<double>("lastX");
        QTest::newRow("fitted") << false << false << 880.0;
        QTest::newRow("typed") << false << true << 20 + 199 * 0.047 * 600;
        QTest::newRow("zoomed") << true << false << 20 + 199 * 0.047 * 1.25 * 860 / (21 * 0.047);
    }

    void viewFollowsReset()
    {
        QFETCH(bool, zoomed);
        QFETCH(bool, typed);
        QFETCH(double, lastX);

        form->Button1Click();
        if (typed)
            form->TypedScale();
        else
            form->FitRow();
        if (zoomed)
            Wheel({20, 100}, 120);
        Field("EditPocet")->setText("200");
        Field("EditView")->setText("600");
        form->Button1Click();

        QVERIFY(std::abs(form->Image1->View().ColumnOf(199 * 0.047) - lastX) < 1e-6);
        QVERIFY(reports.empty());
    }

    // Pendulums closer than 2 pixels are drawn as a band: black over the
    // tips, the fill between them and the axis neither white nor black; the
    // front pendulum, standing upright, keeps its yellow disk at any density.
    void denseRowShowsItsFrontInYellow_data()
    {
        QTest::addColumn<std::int32_t>("count");
        QTest::addColumn<std::int32_t>("front");
        QTest::newRow("1000, front in the middle") << 1000 << 500;
        QTest::newRow("100000, front near the start") << 100000 << 2;
        QTest::newRow("100000, front near the end") << 100000 << 99998;
        QTest::newRow("1000000, front in the middle") << 1000000 << 600000;
    }

    void denseRowShowsItsFrontInYellow()
    {
        QFETCH(std::int32_t, count);
        QFETCH(std::int32_t, front);

        Row(count);
        WindowRow().Phi[front] = std::numbers::pi_v<long double>;
        form->FitRow();
        DrawChain(*form);

        const RowView& view = form->Image1->View();
        const int x = int(std::lround(view.ColumnOf(front * 0.047)));
        // Upright: the tip 102 pixels above the axis at 224.
        QCOMPARE(Pixel(x + 2, 122), Yellow);
        QCOMPARE(Pixel(x - 2, 124), Yellow);
        // Elsewhere the tips hang at 326: a black run over them, the fill above.
        const int elsewhere = x < 450 ? 700 : 200;
        QCOMPARE(Pixel(elsewhere, 326), Black);
        QVERIFY(Pixel(elsewhere, 280) != White && Pixel(elsewhere, 280) != Black);
        QCOMPARE(Pixel(elsewhere, 330), White);
        QVERIFY(reports.empty());
    }

    // In a dense row each column's black run spans exactly the tips standing
    // in it, whether its angles lie close together (their extremes found from
    // few cosines) or spread over the circle (taken one by one).
    void denseColumnsSpanTheirTips_data()
    {
        QTest::addColumn<double>("turnPerPendulum");
        QTest::newRow("close together") << 0.3;
        QTest::newRow("around a full turn") << 5.0;
        QTest::newRow("spread over the circle") << 2.39996;
    }

    void denseColumnsSpanTheirTips()
    {
        QFETCH(double, turnPerPendulum);
        Row(1000);
        for (int i = 0; i < 1000; ++i)
            WindowRow().Phi[i] = turnPerPendulum * i;
        form->FitRow();
        DrawChain(*form);

        const ViewMapping& mapping = form->Image1->View().Mapping();
        const double step = 0.047 * mapping.ScaleX;
        const int frontColumn = int(std::lround(mapping.OriginX + WindowChain().RowFront() * step));
        std::vector<int> top(900, 1 << 30);
        std::vector<int> bottom(900, -(1 << 30));
        for (int i = 0; i < 1000; ++i) {
            const int c = int(mapping.OriginX + i * step + 0.5);
            const int y = int(std::llrint(mapping.AxisY + std::cos(double(WindowRow().Phi[i])) * 0.34 * mapping.ScaleY));
            top[c] = std::min(top[c], y);
            bottom[c] = std::max(bottom[c], y);
        }
        int checked = 0;
        for (int c = 0; c < 900; ++c) {
            if (top[c] > bottom[c] || std::abs(c - frontColumn) <= 6)
                continue;
            QCOMPARE(Pixel(c, top[c]), Black);
            QCOMPARE(Pixel(c, bottom[c]), Black);
            QVERIFY(Pixel(c, top[c] - 1) != Black);
            QVERIFY(Pixel(c, bottom[c] + 1) != Black);
            ++checked;
        }
        QVERIFY(checked > 800);
    }

    // An angle that is not finite anywhere in a dense row fails the drawing
    // as at the typed scale.
    void denseRowRefusesAnAngleNotFinite_data()
    {
        QTest::addColumn<long double>("angle");
        QTest::newRow("infinite") << std::numeric_limits<long double>::infinity();
        QTest::newRow("minus infinite") << -std::numeric_limits<long double>::infinity();
        QTest::newRow("not a number") << std::numeric_limits<long double>::quiet_NaN();
    }

    void denseRowRefusesAnAngleNotFinite()
    {
        QFETCH(long double, angle);
        Row(1000);
        form->FitRow();
        DrawChain(*form);
        WindowRow().Phi[700] = angle;
        try {
            DrawChain(*form);
            QFAIL("the drawing did not fail");
        } catch (const FloatingPointError& error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Invalid floating point operation"));
        }
    }

    // Back at the typed scale, the picture is the one the typed scale drew
    // before the view was fitted.
    void typedScaleRestoresThePicture()
    {
        form->Button1Click();
        const QImage typed = form->Image1->Picture().copy();
        form->FitRow();
        QVERIFY(form->Image1->Picture() != typed);
        form->TypedScale();
        QCOMPARE(form->Image1->Picture(), typed);
    }
};

QTEST_MAIN(TestRowView)
#include "test_rowview.moc"
