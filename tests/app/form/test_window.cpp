/*
 * Checks the simulation window under Qt Test: its start-up state, captions and default field texts
 * found by object name, the tab order, label layout, group-box frame drawing under two styles, and
 * that resizing leaves every control in place. Each test function gets a window built by
 * FreshWindow in init and destroyed in cleanup. Tests that need another locale or style replace
 * that window with one built after changing the global default. Controls are looked up through
 * Control, and the chain's row is read through WindowRow, which needs exactly one window alive.
 */
#include "tests/app/form/windowrow.h"
#include "form/imageview.h"
#include "form/chainform.h"
#include "tests/app/form/windowfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <map>

using namespace soliton;

class TestWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<ChainForm> form;

    // Searches all descendants of the window by object name. qFatal ends the whole run on a
    // missing name, so a renamed control fails loudly instead of leaving the caller to dereference
    // null.
    QWidget* Control(const char* name) const
    {
        QWidget* control = form->findChild<QWidget*>(QString::fromLatin1(name));
        if (!control)
            qFatal("no control named %s", name);
        return control;
    }

private slots:
    void init()
    {
        // The old window is destroyed before the new one is made. Assignment alone would build the
        // new window first, and WindowRow in stateAtStart throws while two windows are alive.
        form.reset();
        // FreshWindow with no argument sets the C locale as the default again, undoing any locale
        // left by defaultTexts.
        form = FreshWindow();
    }

    void cleanup()
    {
        form.reset();
    }

    void stateAtStart()
    {
        QCOMPARE(form->windowTitle(), QStringLiteral("Soliton Simulation by Quillmoor 2013"));
        QCOMPARE(form->Button1->text(), QStringLiteral("Reset"));
        QCOMPARE(form->Button2->text(), QStringLiteral("Start/Stop"));
        QCOMPARE(form->Button3->text(), QStringLiteral("Step"));
        QCOMPARE(form->LabelTime->text(), QStringLiteral("LabelTime"));
        QCOMPARE(form->LabelEnergy->text(), QStringLiteral("LabelEnergy"));
        QCOMPARE(form->LabelPotentialEnergy->text(), QStringLiteral("LabelEnergy"));
        QCOMPARE(form->LabelSpringEnergy->text(), QStringLiteral("LabelEnergy"));
        QVERIFY(form->Image1->Picture().isNull());
        QVERIFY(!form->Timer1->isActive());
        QCOMPARE(form->Timer1->interval(), 100);
        QVERIFY(!form->CheckBox1->isChecked());
        // WindowRow finds this window as the only ChainForm alive; at start its row holds no
        // angles yet.
        QVERIFY(WindowRow().Phi.empty());
        // Button1 already holds the focus before the window is ever shown.
        QCOMPARE(form->focusWidget(), form->Button1);
    }

    // The controls are found by their names, with their captions.
    void captions_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("caption");

        QTest::newRow("group of fields") << "GroupBox1" << "Parameters";
        QTest::newRow("group of readouts") << "GroupBox2" << "System";
        QTest::newRow("number label") << "StaticText1" << "N:";
        QTest::newRow("arm label") << "StaticText2" << "Length of arm:";
        QTest::newRow("arm unit") << "StaticText7" << "m";
        QTest::newRow("inertia unit") << "StaticText9" << "kgm^2";
        QTest::newRow("max angle label") << "StaticText22" << "Max. Initial angle of first";
        QTest::newRow("prestression unit") << "StaticText13" << "kgms^-2";
        QTest::newRow("scale label") << "StaticText14" << "1 m =";
        QTest::newRow("friction label") << "Friction" << "Friction";
        QTest::newRow("inner radius label") << "StaticText18" << "Inner radius";
    }

    void captions()
    {
        QFETCH(QString, control);
        QFETCH(QString, caption);

        // The name travels as a QString in the data table and goes back to Latin-1 for Control.
        QWidget* widget = Control(control.toLatin1().constData());
        // Group boxes carry their caption as a title; every other row names a QLabel, and
        // qobject_cast gives null for anything else.
        if (auto* box = qobject_cast<QGroupBox*>(widget))
            QCOMPARE(box->title(), caption);
        else
            QCOMPARE(qobject_cast<QLabel*>(widget)->text(), caption);
    }

    // The default texts carry the decimal separator of the user's locale.
    void defaultTexts_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");

        // US English writes 0.34 with a point and German with a comma; the count and drive rows
        // show that whole numbers look the same either way.
        const QLocale point(QLocale::English, QLocale::UnitedStates);
        const QLocale comma(QLocale::German, QLocale::Germany);
        QTest::newRow("count") << comma << "EditPocet" << "22";
        QTest::newRow("arm, point") << point << "EditDlzka" << "0.34";
        QTest::newRow("arm, comma") << comma << "EditDlzka" << "0,34";
        QTest::newRow("inertia, comma") << comma << "EditMoment" << "0,004875";
        QTest::newRow("time step, C locale") << QLocale::c() << "EditDt" << "0.0001";
        QTest::newRow("max angle, comma") << comma << "EditAngle" << "6,28";
        QTest::newRow("drive, comma") << comma << "EditAngular" << "1";
    }

    void defaultTexts()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, control);
        QFETCH(QString, text);

        // The window from init was built under the C locale, so a new one is built under the row's
        // locale, which stays the default until the next init.
        form.reset();
        form = FreshWindow(locale);
        QCOMPARE(qobject_cast<QLineEdit*>(Control(control.toLatin1().constData()))->text(), text);
    }

    // Tab from Button2 reaches the arm length, then the number of pendulums,
    // then the moment of inertia; the round ends at Button3 and starts again.
    void tabOrder()
    {
        form->show();
        QApplication::setActiveWindow(form.get());
        // Key clicks move focus only in an active window, so the test waits for activation before
        // tabbing.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QCOMPARE(QApplication::focusWidget(), form->Button1);

        const char* const order[] = {
            "Button2",  "EditDlzka", "EditPocet",   "EditMoment", "EditPosTaz", "EditMass",
            "EditSpacing", "EditStiffness", "EditView", "EditDt", "EditF",  "EditPol",
            "EditAngular", "EditAngle", "CheckBox1", "Button3", "Button1",
        };
        // Each Tab goes to whichever widget holds focus now, and the name reached is compared with
        // the next entry; the last entry, Button1, shows the round closes where it began.
        for (const char* name : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(name));
        }
    }

    // Every label and unit text shows its whole caption and ends before the
    // next control on its row begins.
    void captionsClearOfTheirNeighbours()
    {
        // All descendants of the parameter group, labels included, are the neighbours checked
        // against each label.
        const QList<QWidget*> controls = form->GroupBox1->findChildren<QWidget*>();
        for (QLabel* label : form->GroupBox1->findChildren<QLabel*>()) {
            // horizontalAdvance is the width the text needs in the label's font, so a narrower
            // label would clip its caption.
            QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()),
                     qPrintable(label->objectName()));
            for (QWidget* other : controls) {
                const QRect a = label->geometry();
                const QRect b = other->geometry();
                // Two controls share a row when their vertical ranges overlap: a label from 10 to
                // 25 and a field from 20 to 40 match, because 10 <= 40 and 20 <= 25.
                const bool sameRow = a.top() <= b.bottom() && b.top() <= a.bottom();
                // Only neighbours starting at or right of the label's left edge count.
                // QRect::right is left plus width minus one, so a.right() < b.left() means no
                // shared pixel column.
                if (other != label && sameRow && b.left() >= a.left())
                    QVERIFY2(a.right() < b.left(),
                             qPrintable(label->objectName() + " runs into " + other->objectName()));
            }
        }
    }

    // Under the styles at hand, each group box draws its caption on its frame
    // line, and the line runs above the box's first row of controls: the
    // caption's dark pixels lie above and below the line's row, which is
    // found at the box's right edge, clear of the caption and the controls.
    void captionsOnTheFrameLine_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("box");
        // Four rows: each of the two styles paired with each of the two group boxes.
        for (const char* style : {"Fusion", "Windows"})
            for (const char* box : {"GroupBox1", "GroupBox2"})
                QTest::addRow("%s, %s", style, box) << style << box;
    }

    void captionsOnTheFrameLine()
    {
        QFETCH(QString, style);
        QFETCH(QString, box);

        // The style is put back right after the grab, before any check that could end the test
        // early, so later tests run under the style they started with.
        const QString before = QApplication::style()->name();
        QApplication::setStyle(style);
        form.reset();
        // The window is rebuilt so that its widgets take the new style.
        form = FreshWindow();
        auto* group = qobject_cast<QGroupBox*>(Control(box.toLatin1().constData()));
        const QImage image = group->grab().toImage();
        QApplication::setStyle(before);

        // Starts at the box height, so a box without children puts no limit on the search.
        int firstRow = group->height();
        int captionRight = 0;
        for (const QWidget* child : group->findChildren<QWidget*>())
            firstRow = std::min(firstRow, child->y());
        // The caption is searched from the box's left edge across its text width plus a margin.
        captionRight = group->fontMetrics().horizontalAdvance(group->title()) + 16;

        // The top row at the right edge is the window's face, above the line.
        const int x = image.width() - 4;
        // Column x lies near the right edge, away from the caption, and its top pixel is taken as
        // the background colour.
        const QRgb face = image.pixel(x, 0);
        int line = 1;
        // The first row below the top whose pixel differs from the face is taken as the frame
        // line. If none differs, line ends at the image height and the next check fails.
        while (line < image.height() && image.pixel(x, line) == face)
            ++line;
        QVERIFY2(line < firstRow, qPrintable(QStringLiteral("frame line at %1, first row at %2").arg(line).arg(firstRow)));

        int captionTop = image.height();
        // Starting out of range means a caption with no dark pixel leaves captionBottom at -1, so
        // the check below fails.
        int captionBottom = -1;
        for (int y = 0; y < firstRow; ++y)
            for (int cx = 0; cx < captionRight; ++cx)
                if (qGray(image.pixel(cx, y)) < 96) {
                    captionTop = std::min(captionTop, y);
                    captionBottom = std::max(captionBottom, y);
                }
        // The bounds are strict: the caption's dark pixels must reach both above and below the
        // frame line's row.
        QVERIFY2(captionTop < line && line < captionBottom,
                 qPrintable(QStringLiteral("caption %1 to %2, line %3").arg(captionTop).arg(captionBottom).arg(line)));
    }

    void resizingMovesNothing()
    {
        // Records the geometry of every descendant before any resize, keyed by widget.
        std::map<QWidget*, QRect> before;
        for (QWidget* control : form->findChildren<QWidget*>())
            before[control] = control->geometry();

        // Tries one small and one large size; after each, every control must keep its recorded
        // geometry, so no layout stretches or moves it.
        for (const QSize size : {QSize(400, 300), QSize(1400, 900)}) {
            form->resize(size);
            for (const auto& [control, geometry] : before)
                QCOMPARE(control->geometry(), geometry);
        }
        // The picture keeps its fixed rectangle, 900 by 449 at offset 8, 8, through both resizes.
        QCOMPARE(form->Image1->geometry(), QRect(8, 8, 900, 449));
    }
};

QTEST_MAIN(TestWindow)
#include "test_window.moc"
