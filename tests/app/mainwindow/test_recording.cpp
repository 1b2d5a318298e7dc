#include "tests/app/mainwindow/desktopfixture.h"
#include "tests/render/video/decodedvideo.h"
#include "tests/render/video/filesizelimit.h"
#include "mainwindow/menus.h"
#include "mainwindow/videorecording.h"
#include "model/engine.h"
#include "form/imageview.h"
#include "picture/rowpixels.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <cstdlib>

using namespace soliton;

namespace {

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether some pixel of the box x0 ... x1-1, y0 ... y1-1 of a frame is dark.
bool AnyDark(const DecodedVideo& video, std::size_t frame, int x0, int y0, int x1, int y1)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::array<int, 3> p = video.Pixel(frame, x, y);
            if (p[0] + p[1] + p[2] < 3 * 96)
                return true;
        }
    return false;
}

} // namespace

class TestRecording : public DesktopTest {
    Q_OBJECT

    QTemporaryDir dir;

    QString PathOf(const char* name) const
    {
        return dir.filePath(QString::fromLatin1(name));
    }

    QLabel* RecordingField() const
    {
        return window->findChild<QLabel*>(QStringLiteral("RecordingField"));
    }

    // Starts recording a chain just Reset, whose drawing is no frame yet.
    void StartRecording(const char* name)
    {
        window->Form->Button1Click();
        chosenFile = PathOf(name);
        window->Actions.RecordVideo->trigger();
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join(u'\n')));
        QVERIFY(window->Actions.RecordVideo->isChecked());
    }

private slots:
    void initTestCase()
    {
        PrepareApplication();
        QVERIFY(dir.isValid());
    }

    void init()
    {
        MakeWindow(Point);
    }

    // 100 ticks of the default chain, each a frame of 900 × 450 (the picture
    // padded to an even height), the front pendulum's disk yellow where the
    // tick left it, within what VP9 makes of a 10-pixel disk.
    void recordsEveryTickWithTheFront()
    {
        StartRecording("chain.webm");
        QCOMPARE(window->Actions.RecordVideo->isChecked(), true);
        constexpr int Ticks = 100;
        std::vector<QPoint> fronts;
        for (int tick = 0; tick < Ticks; ++tick) {
            window->Form->Timer1Timer();
            const Engine& chain = window->Form->Chain();
            const std::int32_t front = chain.Front();
            fronts.emplace_back(PendulumX(chain.Params(), front),
                                TipY(chain, front, window->Form->Image1->height() / 2));
        }
        QVERIFY(RecordingField()->isVisible() || !window->isVisible());
        QVERIFY(RecordingField()->text().startsWith(QStringLiteral("Recording: ")));
        window->Actions.RecordVideo->trigger();
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join(u'\n')));
        QVERIFY(!window->Actions.RecordVideo->isChecked());

        const DecodedVideo video = DecodeVideo(PathOf("chain.webm").toStdString());
        QCOMPARE(video.Frames.size(), std::size_t{Ticks});
        QCOMPARE(video.Width, 900);
        QCOMPARE(video.Height, 450);
        QCOMPARE(video.FramesPerSecond, 10.0);
        // The disk is 10 pixels across, crossed by the black stroke and bands:
        // most of the pixels around its centre are yellow.
        for (const std::size_t frame : {std::size_t{20}, std::size_t{99}}) {
            const QPoint tip = fronts[frame];
            int yellow = 0;
            for (int y = tip.y() - 3; y <= tip.y() + 3; ++y)
                for (int x = tip.x() - 3; x <= tip.x() + 3; ++x) {
                    const std::array<int, 3> p = video.Pixel(frame, x, y);
                    yellow += p[0] > 190 && p[1] > 190 && p[2] < 100;
                }
            QVERIFY2(yellow >= 25, qPrintable(QStringLiteral("frame %1 at (%2, %3): %4 of 49 pixels yellow")
                                                  .arg(frame).arg(tip.x()).arg(tip.y()).arg(yellow)));
        }
    }

    // The readouts drawn into the corner when asked for, and only then.
    void drawsTheReadoutsWhenAsked()
    {
        for (const bool readouts : {false, true}) {
            MakeWindow(Point);
            window->Actions.RecordReadouts->setChecked(readouts);
            StartRecording(readouts ? "with.gif" : "without.gif");
            window->Form->Timer1Timer();
            window->Form->Timer1Timer();
            window->Actions.RecordVideo->trigger();
            const DecodedVideo video = DecodeVideo(PathOf(readouts ? "with.gif" : "without.gif").toStdString());
            QCOMPARE(video.Frames.size(), std::size_t{2});
            QCOMPARE(AnyDark(video, 1, 10, 10, 120, 70), readouts);
        }
    }

    // Quit finishes the file.
    void quitFinishesTheRecording()
    {
        StartRecording("quit.mp4");
        for (int tick = 0; tick < 3; ++tick)
            window->Form->Timer1Timer();
        window->close();
        QVERIFY(reports.isEmpty());
        QCOMPARE(DecodeVideo(PathOf("quit.mp4").toStdString()).Frames.size(), std::size_t{3});
    }

    // A disk that fills while recording: one message naming the file and the
    // reason, the recording over, the old file whole.
    void aFullDiskEndsTheRecordingAndKeepsTheOldFile()
    {
        const QString path = PathOf("full.webm");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old", 3) == 3);
        old.close();
        StartRecording("full.webm");
        {
            const FileSizeLimit full(2000);
            for (int tick = 0; tick < 30 && window->Actions.RecordVideo->isChecked(); ++tick)
                window->Form->Timer1Timer();
            window->Actions.RecordVideo->setChecked(false);
            window->RecordVideo(false);
        }
        QCOMPARE(reports, QStringList{QStringLiteral("Cannot write '%1': File too large").arg(path)});
        QVERIFY(!window->Recording->Recording());
        QCOMPARE(ReadBytes(path), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("full")),
                 QStringList{QStringLiteral("full.webm")});
    }

    // Stopped before any tick: said so, and nothing written.
    void nothingRecordedIsSaid()
    {
        StartRecording("empty.webm");
        window->Actions.RecordVideo->trigger();
        QCOMPARE(reports, QStringList{QStringLiteral("Nothing was recorded into '%1': no picture came while recording")
                                          .arg(PathOf("empty.webm"))});
        QVERIFY(!QFile::exists(PathOf("empty.webm")));
    }

    void refusesAnUnknownFormat()
    {
        chosenFile = PathOf("movie.avi");
        window->Actions.RecordVideo->trigger();
        QCOMPARE(reports.size(), 1);
        QVERIFY(reports[0].startsWith(QStringLiteral("Cannot record into '%1'").arg(chosenFile)));
        QVERIFY(!window->Actions.RecordVideo->isChecked());
        QVERIFY(!window->Recording->Recording());
    }
};

QTEST_MAIN(TestRecording)
#include "test_recording.moc"
