#include "tests/app/form/windowrow.h"
#include "form/drawchain.h"
#include "model/fpfault.h"
#include "form/imageview.h"
#include "text/parameters.h"
#include "form/chainform.h"
#include "tests/app/form/windowfixture.h"

#include <QLabel>
#include <QTest>

#include <cmath>
#include <limits>

using namespace soliton;

namespace {

const QColor Black(Qt::black);
const QColor Blue(Qt::blue);
const QColor Red(Qt::red);
const QColor Yellow(Qt::yellow);
const QColor White(Qt::white);

// What goes wrong in the drawing: each leaves the chain unfit at a different
// step, one of them after the disks have been started in red.
enum class Fault { InfiniteAngle, NanAngle, ScaleBeyond64Bits, KineticEnergyOverflow, TimeNotFinite };

void Spoil(ChainForm& form, Fault fault)
{
    switch (fault) {
    case Fault::InfiniteAngle:
        WindowRow().Phi[3] = std::numeric_limits<long double>::infinity();
        break;
    case Fault::NanAngle:
        WindowRow().Phi[3] = std::numeric_limits<long double>::quiet_NaN();
        break;
    case Fault::ScaleBeyond64Bits: {
        ChainParams params = DefaultChainParams();
        params.Scale = 1e30L;
        form.Chain().Init(params);
        break;
    }
    case Fault::KineticEnergyOverflow:
        WindowRow().Omega[0] = 1e3000L;
        break;
    case Fault::TimeNotFinite:
        WindowRow().Time = std::numeric_limits<long double>::infinity();
        break;
    }
}

} // namespace

class TestChainView : public QObject {
    Q_OBJECT

    std::unique_ptr<ChainForm> form;

    QColor Pixel(int x, int y) const
    {
        return form->Image1->Picture().pixelColor(x, y);
    }

    // The single black column of the stroke of a pendulum half-way between
    // the axis and its tip.
    void VerifyStrokeAt(int x, int tipY) const
    {
        const int y = (224 + tipY) / 2;
        QCOMPARE(Pixel(x, y), Black);
        QCOMPARE(Pixel(x - 1, y), White);
        QCOMPARE(Pixel(x + 1, y), White);
    }

private slots:
    void init()
    {
        form.reset();
        form = FreshWindow();
        form->Chain().Init(DefaultChainParams());
    }

    void cleanup()
    {
        form.reset();
    }

    void defaultRow()
    {
        DrawChain(*form);

        const QImage& picture = form->Image1->Picture();
        QCOMPARE(picture.size(), QSize(900, 449));

        // Beyond the last pendulum: white but for the axis, 2 pixels of blue ending at y = 224.
        for (int y = 0; y < 449; ++y)
            QCOMPARE(Pixel(600, y), y == 223 || y == 224 ? Blue : White);

        // The ties at pendulums 5 and 15 go to the even integer: 90 and 232.
        const int xs[] = {20, 34, 48, 62, 76, 90, 105, 119, 133, 147, 161, 175, 189, 203, 217, 232, 246, 260, 274, 288,
                          302, 316};
        for (int i = 0; i < 22; ++i) {
            const int x = xs[i];
            VerifyStrokeAt(x, 326);
            // The disk spans y = 321 ... 330: outlined, filled, crossed by the band
            // that ends at its centre.
            QCOMPARE(Pixel(x + 1, 320), White);
            QCOMPARE(Pixel(x + 1, 321), Black);
            QCOMPARE(Pixel(x + 1, 323), i == 0 ? Yellow : Red);
            QCOMPARE(Pixel(x - 1, 326), i == 0 ? Yellow : Black);
            QCOMPARE(Pixel(x + 1, 329), i == 0 ? Yellow : Red);
            QCOMPARE(Pixel(x + 1, 330), Black);
            QCOMPARE(Pixel(x + 1, 331), White);
        }
        // The bands: a black line at y = 326 from the first tip to the last,
        // which it does not paint.
        for (int x = 20; x < 316; ++x)
            QCOMPARE(Pixel(x, 326), Black);
        QCOMPARE(Pixel(322, 326), White);

        QCOMPARE(form->LabelTime->text(), QStringLiteral("Time : 0 s"));
        QCOMPARE(form->LabelEnergy->text(), QStringLiteral("Kinetic Energy : 0.0024 J"));
        QCOMPARE(form->LabelPotentialEnergy->text(), QStringLiteral("Potential Energy : 0 J"));
        QCOMPARE(form->LabelSpringEnergy->text(), QStringLiteral("Energy in springs : 0 J"));
        for (QLabel* label : {form->LabelTime, form->LabelEnergy, form->LabelPotentialEnergy, form->LabelSpringEnergy})
            QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
    }

    // Pendulums beyond the right edge are left out of the drawing; what does
    // reach into the image must still be there. A row of 1000 draws exactly
    // the picture of its first 70, which reach just past the edge, even with
    // a kink passing the edge.
    void longRowDrawsWhatLiesInTheImage()
    {
        const auto pictureOf = [this](std::int32_t count) {
            ChainParams params = DefaultChainParams();
            params.Count = count;
            form->Chain().Init(params);
            for (int i = 58; i < 66; ++i)
                WindowRow().Phi[i] = 0.4L * (i - 57);
            DrawChain(*form);
            return form->Image1->Picture().copy();
        };
        const QImage shortRow = pictureOf(70);
        QCOMPARE(pictureOf(1000), shortRow);
    }

    // A disk centred 4 pixels beyond the last column still paints that column;
    // one centred 5 pixels beyond it paints nothing.
    void diskAtTheRightEdge_data()
    {
        QTest::addColumn<long double>("scale");
        QTest::addColumn<bool>("edgePainted");
        QTest::newRow("centre at 904") << 884.0L << true;
        QTest::newRow("centre at 905") << 885.0L << false;
    }

    void diskAtTheRightEdge()
    {
        QFETCH(long double, scale);
        QFETCH(bool, edgePainted);
        ChainParams params = DefaultChainParams();
        params.Count = 2;
        params.Spacing = 1;
        params.ArmLength = 0.1L;
        params.Scale = scale;
        form->Chain().Init(params);
        DrawChain(*form);
        // Tip of pendulum 1 at 224 + 88 (88.4, and the tie 88.5, both give 88);
        // the disk spans y = 307 ... 316, the band runs along y = 312.
        bool painted = false;
        for (int y = 307; y <= 316; ++y)
            painted = painted || (y != 312 && Pixel(899, y) != White);
        QCOMPARE(painted, edgePainted);
        // The band reaches the edge either way.
        QCOMPARE(Pixel(890, 312), Black);
    }

    // Pixel positions round to the nearest integer, ties to even, and keep
    // the low 32 bits of the 64-bit result.
    void positionsOfTwoPendulums_data()
    {
        QTest::addColumn<long double>("spacing");
        QTest::addColumn<long double>("armLength");
        QTest::addColumn<long double>("scale");
        QTest::addColumn<int>("x1");
        QTest::addColumn<int>("tipY");

        QTest::newRow("14.5 goes down") << 0.5L << 0.5L << 29.0L << 34 << 224 + 14;
        QTest::newRow("15.5 goes up") << 0.5L << 0.5L << 31.0L << 36 << 224 + 16;
        QTest::newRow("low 32 bits") << 4294967396.0L << 4294967286.0L << 1.0L << 120 << 224 - 10;
        QTest::newRow("tips above the axis") << 0.05L << -0.3L << 300.0L << 35 << 224 - 90;
    }

    void positionsOfTwoPendulums()
    {
        QFETCH(long double, spacing);
        QFETCH(long double, armLength);
        QFETCH(long double, scale);
        QFETCH(int, x1);
        QFETCH(int, tipY);

        ChainParams params = DefaultChainParams();
        params.Count = 2;
        params.Spacing = spacing;
        params.ArmLength = armLength;
        params.Scale = scale;
        form->Chain().Init(params);
        DrawChain(*form);

        VerifyStrokeAt(20, tipY);
        VerifyStrokeAt(x1, tipY);
        QCOMPARE(Pixel(x1 + 2, tipY - 2), Red);
        QCOMPARE(Pixel(x1 + 2, tipY + 2), Red);
    }

    void readouts_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<long double>("time");
        QTest::addColumn<QString>("caption");

        const QLocale comma(QLocale::German, QLocale::Germany);
        QTest::newRow("four decimals") << QLocale::c() << 0.123456L << "Time : 0.1235 s";
        QTest::newRow("an integer") << QLocale::c() << 2.0L << "Time : 2 s";
        QTest::newRow("no trailing zeros") << QLocale::c() << 0.5L << "Time : 0.5 s";
        QTest::newRow("below half of 0.0001") << QLocale::c() << 0.00004L << "Time : 0 s";
        QTest::newRow("negative") << QLocale::c() << -0.25L << "Time : -0.25 s";
        QTest::newRow("negative, rounds to zero") << QLocale::c() << -0.00004L << "Time : 0 s";
        QTest::newRow("negative zero") << QLocale::c() << -0.0L << "Time : 0 s";
        QTest::newRow("comma") << comma << 0.5L << "Time : 0,5 s";
        QTest::newRow("comma, no grouping") << comma << 12345.678901L << "Time : 12345,6789 s";
    }

    void readouts()
    {
        QFETCH(QLocale, locale);
        QFETCH(long double, time);
        QFETCH(QString, caption);

        QLocale::setDefault(locale);
        WindowRow().Time = time;
        DrawChain(*form);
        QCOMPARE(form->LabelTime->text(), caption);
    }

    // A fault stops the drawing where it comes; the captions not reached keep
    // their text. The next drawing of a sound chain clears the whole image to
    // white whatever brush the failed one left.
    void faultThenSoundDrawing_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("timeCaption");

        const QString invalid = QStringLiteral("Invalid floating point operation");
        QTest::newRow("infinite angle") << Fault::InfiniteAngle << invalid << "Time : 0 s";
        QTest::newRow("angle not a number") << Fault::NanAngle << invalid << "Time : 0 s";
        QTest::newRow("position beyond 64 bits") << Fault::ScaleBeyond64Bits << invalid << "Time : 0 s";
        QTest::newRow("time not finite") << Fault::TimeNotFinite << invalid << "Time : 0 s";
        QTest::newRow("kinetic energy overflows") << Fault::KineticEnergyOverflow
                                                  << QStringLiteral("Floating point overflow") << "Time : 1 s";
    }

    void faultThenSoundDrawing()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, message);
        QFETCH(QString, timeCaption);

        DrawChain(*form);
        WindowRow().Time = 1;
        Spoil(*form, fault);
        try {
            DrawChain(*form);
            QFAIL("the drawing did not fail");
        } catch (const FloatingPointError& error) {
            QCOMPARE(QString::fromUtf8(error.what()), message);
        }
        QCOMPARE(form->LabelTime->text(), timeCaption);
        QCOMPARE(form->LabelEnergy->text(), QStringLiteral("Kinetic Energy : 0.0024 J"));

        form->Chain().Init(DefaultChainParams());
        DrawChain(*form);
        QCOMPARE(Pixel(450, 50), White);
        QCOMPARE(Pixel(0, 0), White);
        QCOMPARE(Pixel(899, 448), White);
        QCOMPARE(Pixel(600, 224), Blue);
    }

    void noChainIsRefused()
    {
        WindowRow() = Soliton{};
        QVERIFY_THROWS_EXCEPTION(std::logic_error, DrawChain(*form));
        QVERIFY(form->Image1->Picture().isNull());
    }

    // The bitmap has the device's pixel density while the figures keep their
    // places in the widget's coordinates (run at scale 1 and at scale 2).
    void bitmapFollowsDevicePixelRatio()
    {
        DrawChain(*form);
        const qreal ratio = form->Image1->devicePixelRatioF();
        const QImage& picture = form->Image1->Picture();
        QCOMPARE(picture.devicePixelRatio(), ratio);
        QCOMPARE(picture.size(), QSize(900, 449) * ratio);
        const auto at = [&](int x, int y) { return picture.pixelColor(int(x * ratio), int(y * ratio)); };
        QCOMPARE(at(22, 323), Yellow);
        QCOMPARE(at(36, 323), Red);
        QCOMPARE(at(600, 224), Blue);
        QCOMPARE(at(600, 100), White);
    }
};

QTEST_MAIN(TestChainView)
#include "test_chainview.moc"
