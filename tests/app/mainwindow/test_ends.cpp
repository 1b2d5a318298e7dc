#include "tests/app/mainwindow/desktopfixture.h"
#include "mainwindow/statusfields.h"
#include "model/engine.h"
#include "model/ends.h"
#include "picture/rowpixels.h"
#include "form/imageview.h"

#include <QAction>
#include <QImage>
#include <QLabel>

#include <stdexcept>

using namespace soliton;

// Simulation > Ends: the ends chosen hold the rows the Resets after the
// choice build, ends the row cannot take are refused at Reset with the
// model's reason, the status bar names ends other than the reference's, the
// picture marks them, and the session keeps them.
class TestEnds : public DesktopTest {
    Q_OBJECT

    Engine& Chain() const
    {
        return window->Form->Chain();
    }

    QString Shown() const
    {
        return window->Status->SchemeLabel->text();
    }

    void Choose(const Ends& ends) const
    {
        for (std::size_t i = 0; i < std::size(EveryEnds); ++i)
            if (EveryEnds[i] == ends)
                window->Actions.EndsChoices[i]->trigger();
    }

    QRgb Pixel(int x, int y) const
    {
        return window->Form->Image1->Picture().pixel(x, y);
    }

private slots:
    void initTestCase()
    {
        PrepareApplication();
    }

    void init()
    {
        ForgetSessions();
        MakeWindow(Point);
    }

    void cleanup()
    {
        window.reset();
        ForgetSessions();
    }

    // The row shown keeps its ends until the next Reset, which builds the
    // row with the ends chosen, named in the status bar.
    void choiceTakesEffectAtTheNextReset_data()
    {
        QTest::addColumn<Ends>("ends");
        QTest::addColumn<QString>("status");
        QTest::newRow("driven-free") << DefaultEnds << QString();
        QTest::newRow("driven-fixed") << Ends{FirstEnd::Driven, LastEnd::Fixed} << QStringLiteral("Driven-fixed ends");
        QTest::newRow("free-free") << Ends{FirstEnd::Free, LastEnd::Free} << QStringLiteral("Free-free ends");
        QTest::newRow("fixed-fixed") << Ends{FirstEnd::Fixed, LastEnd::Fixed} << QStringLiteral("Fixed-fixed ends");
        QTest::newRow("ring") << RingEnds << QStringLiteral("Ring");
    }

    void choiceTakesEffectAtTheNextReset()
    {
        QFETCH(Ends, ends);
        QFETCH(QString, status);
        QVERIFY(window->Actions.EndsChoices[0]->isChecked());
        window->Actions.Reset->trigger();
        window->Actions.Step->trigger();
        const long double time = Chain().Time();

        Choose(ends);
        QCOMPARE(window->Form->ChosenEnds(), ends);
        QCOMPARE(Chain().CurrentEnds(), DefaultEnds);
        QCOMPARE(Chain().Time(), time);
        QCOMPARE(Shown(), QString());

        window->Actions.Reset->trigger();
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        QCOMPARE(Chain().CurrentEnds(), ends);
        QCOMPARE(Chain().Driving(), DrivenFirst(ends));
        QCOMPARE(Shown(), status);

        Choose(DefaultEnds);
        window->Actions.Reset->trigger();
        QCOMPARE(Chain().CurrentEnds(), DefaultEnds);
        QCOMPARE(Shown(), QString());
    }

    // A ring of 2 is reported at Reset with the model's reason; the row
    // shown, its ends and the status stay.
    void refusedEndsChangeNothing()
    {
        Choose({FirstEnd::Free, LastEnd::Fixed});
        window->Actions.Reset->trigger();
        window->Actions.Step->trigger();
        const long double time = Chain().Time();

        Choose(RingEnds);
        Field("EditPocet")->setText(QStringLiteral("2"));
        window->Actions.Reset->trigger();
        QCOMPARE(reports.size(), 1);
        ChainParams typed = Chain().Params();
        typed.Count = 2;
        try {
            CheckEnds(RingEnds, typed);
            QFAIL("the model takes a ring of 2");
        } catch (const std::invalid_argument& refusal) {
            QCOMPARE(reports[0], QString::fromUtf8(refusal.what()));
        }
        QCOMPARE(Chain().CurrentEnds(), (Ends{FirstEnd::Free, LastEnd::Fixed}));
        QCOMPARE(Chain().Count(), 22);
        QCOMPARE(Chain().Time(), time);
        QCOMPARE(Shown(), QStringLiteral("Free-fixed ends"));
    }

    // A fixed end is drawn as a bracket beside its axis point, and a ring's
    // closing band leaves the last tip onwards; the reference ends draw
    // neither.
    void pictureMarksTheEnds()
    {
        window->Actions.Reset->trigger();
        const int h = window->Form->Image1->height() / 2;
        const int last = Chain().Count() - 1;
        const ChainParams& params = Chain().Params();
        const int tip = TipY(Chain(), 0, h);
        const int spacing = PendulumX(params, 1) - PendulumX(params, 0);
        const QRgb white = qRgb(255, 255, 255);
        const QPoint bracketFirst(PendulumX(params, 0) - 7, h - 5);
        const QPoint bracketLast(PendulumX(params, last) + 7, h + 5);
        const QPoint closing(PendulumX(params, last) + spacing - 2, tip);
        for (const QPoint& p : {bracketFirst, bracketLast, closing})
            QCOMPARE(Pixel(p.x(), p.y()), white);

        Choose({FirstEnd::Fixed, LastEnd::Fixed});
        window->Actions.Reset->trigger();
        QCOMPARE(Pixel(bracketFirst.x(), bracketFirst.y()), qRgb(0, 0, 0));
        QCOMPARE(Pixel(bracketLast.x(), bracketLast.y()), qRgb(0, 0, 0));
        QCOMPARE(Pixel(closing.x(), closing.y()), white);

        Choose(RingEnds);
        window->Actions.Reset->trigger();
        QCOMPARE(Pixel(closing.x(), closing.y()), QColor(Qt::darkGray).rgb());
        QCOMPARE(Pixel(bracketFirst.x(), bracketFirst.y()), white);
    }

    // The session keeps the ends chosen; Starting values puts back the
    // reference's; a setup saved keeps them.
    void sessionAndStartingValues()
    {
        Choose(RingEnds);
        window->close();
        MakeWindow(Point);
        QCOMPARE(window->Form->ChosenEnds(), RingEnds);
        QVERIFY(window->Actions.EndsChoices[std::size(EveryEnds) - 1]->isChecked());

        window->Actions.StartingValues->trigger();
        QCOMPARE(window->Form->ChosenEnds(), DefaultEnds);
        QVERIFY(window->Actions.EndsChoices[0]->isChecked());
    }
};

QTEST_MAIN(TestEnds)
#include "test_ends.moc"
